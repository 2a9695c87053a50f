#include "spreadsheetole2.h"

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
        }
        sector = next[sector];
    }
    return QString();
}
