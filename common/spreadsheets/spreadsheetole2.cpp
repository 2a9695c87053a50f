#include "spreadsheetole2.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr uint64_t kHeaderSize = 512;
constexpr uint64_t kEntrySize = 128;
constexpr uint64_t kHeaderDifatEntries = 109;
constexpr uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr uint32_t kLastRegularSector = 0xFFFFFFFAu;
constexpr uint16_t kMaxNameBytes = 64; // 31 UTF-16 characters and the terminating zero
constexpr uint8_t kUnusedEntry = 0;
constexpr uint8_t kStreamEntry = 2;
constexpr uint8_t kRootEntry = 5;

uint16_t read16(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return uint16_t(u[0] | (u[1] << 8));
}

uint32_t read32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return uint32_t(u[0]) | (uint32_t(u[1]) << 8) | (uint32_t(u[2]) << 16) | (uint32_t(u[3]) << 24);
}

// True when the chain from first holds at least needed sectors, each below
// limit and in the table, before it ends.
bool chainHolds(const std::vector<uint32_t> &table, uint32_t first, uint64_t limit, uint64_t needed)
{
    uint64_t length = 0;
    for (uint32_t sector = first; length < needed; sector = table[sector]) {
        if (sector >= limit || sector >= table.size())
            return false;
        ++length;
    }
    return true;
}

} // namespace

QString inspectOle2Directory(QByteArrayView bytes)
{
    const auto damaged = [](const char *what) {
        return QStringLiteral("the workbook is damaged (%1)").arg(QLatin1String(what));
    };
    const auto size = uint64_t(bytes.size());
    const char *const base = bytes.data();
    if (size < kHeaderSize)
        return damaged("its container header is cut short");
    const uint16_t shift = read16(base + 0x1E);
    if (shift != 9 && shift != 12)
        return damaged("its container declares an unknown sector size");
    const uint64_t sectorSize = uint64_t(1) << shift;
    const uint64_t sectorCount = (size - kHeaderSize + sectorSize - 1) / sectorSize;
    auto sectorData = [&](uint32_t sector) -> const char * {
        const uint64_t offset = (uint64_t(sector) + 1) * sectorSize;
        return sector < sectorCount && offset + sectorSize <= size ? base + offset : nullptr;
    };

    // The allocation table, from the sectors that the header lists and then
    // the chain of further lists (DIFAT) names.
    std::vector<uint32_t> fatSectors;
    const uint32_t fatSectorCount = read32(base + 0x2C);
    // The library allocates the table by this count before reading it.
    if (fatSectorCount > sectorCount)
        return damaged("its allocation table is larger than the file");
    for (uint64_t i = 0; i < kHeaderDifatEntries && fatSectors.size() < fatSectorCount; ++i)
        fatSectors.push_back(read32(base + 0x4C + 4 * i));
    uint32_t difat = read32(base + 0x44);
    for (uint64_t walked = 0; fatSectors.size() < fatSectorCount && difat <= kLastRegularSector; ++walked) {
        const char *list = sectorData(difat);
        if (!list || walked > sectorCount)
            return damaged("its allocation table lies outside the file");
        for (uint64_t k = 0; k + 4 < sectorSize && fatSectors.size() < fatSectorCount; k += 4)
            fatSectors.push_back(read32(list + k));
        difat = read32(list + sectorSize - 4);
    }
    if (fatSectors.size() > sectorCount)
        return damaged("its allocation table lies outside the file");
    std::vector<uint32_t> next;
    next.reserve(fatSectors.size() * (sectorSize / 4));
    for (const uint32_t fatSector : fatSectors) {
        const char *fat = sectorData(fatSector);
        if (!fat)
            return damaged("its allocation table lies outside the file");
        for (uint64_t k = 0; k < sectorSize; k += 4)
            next.push_back(read32(fat + k));
    }

    // Every entry of the directory chain; a chain longer than the file has
    // sectors loops.
    struct Stream
    {
        bool isRoot = false;
        uint32_t first = 0;
        uint64_t size = 0;
    };
    std::vector<Stream> streams;
    uint32_t sector = read32(base + 0x30);
    for (uint64_t walked = 0; sector != kEndOfChain; ++walked) {
        const char *directory = sector <= kLastRegularSector ? sectorData(sector) : nullptr;
        if (!directory || walked > sectorCount || sector >= next.size())
            return damaged("its directory chain is broken");
        for (uint64_t k = 0; k < sectorSize; k += kEntrySize) {
            const char *entry = directory + k;
            if (read16(entry + 0x40) > kMaxNameBytes)
                return damaged("a directory entry declares a name longer than 31 characters");
            // The library allocates a stream by its declared size before
            // reading it, and no stream holds more than the file. (Only the
            // low half of the size counts in files of 512-byte sectors.)
            const uint8_t type = uint8_t(entry[0x42]);
            const uint64_t streamSize = shift == 9 ? read32(entry + 0x78)
                                                   : read32(entry + 0x78) | (uint64_t(read32(entry + 0x7C)) << 32);
            if (type != kUnusedEntry && streamSize > size)
                return damaged("a stream is declared larger than the file");
            if (type == kStreamEntry || type == kRootEntry)
                streams.push_back({type == kRootEntry, read32(entry + 0x74), streamSize});
        }
        sector = next[sector];
    }

    // The library reads each stream by following its chain for as many
    // sectors as its size needs, without checking the chain: every chain
    // must stay in the file and be long enough. Small streams live in
    // 64-byte sectors of the root's stream, chained by their own table.
    const uint64_t miniCutoff = read32(base + 0x38);
    const uint64_t miniSectorSize = uint64_t(1) << std::min<uint16_t>(read16(base + 0x20), 12);
    std::vector<uint32_t> miniNext;
    uint32_t miniFat = read32(base + 0x3C);
    for (uint64_t walked = 0; miniFat != kEndOfChain; ++walked) {
        const char *table = miniFat <= kLastRegularSector ? sectorData(miniFat) : nullptr;
        if (!table || walked > sectorCount || miniFat >= next.size())
            return damaged("its table of small streams lies outside the file");
        for (uint64_t k = 0; k < sectorSize; k += 4)
            miniNext.push_back(read32(table + k));
        miniFat = next[miniFat];
    }
    uint64_t miniSectorCount = 0;
    for (const Stream &stream : streams) {
        if (stream.isRoot)
            miniSectorCount = stream.size / miniSectorSize;
    }
    for (const Stream &stream : streams) {
        const bool small = !stream.isRoot && stream.size < miniCutoff;
        const bool held = small
            ? chainHolds(miniNext, stream.first, miniSectorCount, (stream.size + miniSectorSize - 1) / miniSectorSize)
            : chainHolds(next, stream.first, sectorCount, (stream.size + sectorSize - 1) / sectorSize);
        if (!held)
            return damaged("a stream's sector chain is broken");
    }
    return QString();
}
