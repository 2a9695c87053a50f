/*
 * Opens an OLE2 compound file held in memory and reads streams by name from its root. The
 * constructor checks the header, then loads the allocation table, the directory and the list of
 * the root's children, each step relying on the one before. Damage stops it with m_error set,
 * which hasStream() and readStream() test first. Streams are chains of sectors followed through a
 * table of next sectors; those below the cutoff lie in small sectors inside the root entry's own
 * stream. Sector numbers, sizes and chain lengths come from the file, so they are checked against
 * its real size.
 */
#include "spreadsheetole2.h"

#include <algorithm>

namespace {

constexpr uint64_t kHeaderSize = 512;
constexpr uint64_t kEntrySize = 128;
// The list starts at 0x4C and fills the header: 76 + 109 * 4 = 512.
constexpr uint64_t kHeaderDifatEntries = 109;
constexpr uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr uint32_t kLastRegularSector = 0xFFFFFFFAu;
constexpr uint8_t kStreamEntry = 2;
constexpr uint8_t kRootEntry = 5;

// Puts the little-endian value together byte by byte, so neither alignment nor the host's byte
// order matters. The unsigned bytes keep values from 0x80 up from being sign-extended.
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

QString damaged(const char *what)
{
    return QStringLiteral("the workbook is damaged (%1)").arg(QLatin1String(what));
}

bool sameName(std::u16string_view a, std::u16string_view b)
{
    return QStringView(a).compare(QStringView(b), Qt::CaseInsensitive) == 0;
}

} // namespace

Ole2Container::Ole2Container(QByteArrayView bytes)
    : m_bytes(bytes)
{
    const auto size = uint64_t(bytes.size());
    const char *const base = bytes.data();
    if (size < kHeaderSize) {
        m_error = damaged("its container header is cut short");
        return;
    }
    const uint16_t shift = read16(base + 0x1E);
    const uint16_t miniShift = read16(base + 0x20);
    if (shift != 9 && shift != 12) {
        m_error = damaged("its container declares an unknown sector size");
        return;
    }
    if (miniShift == 0 || miniShift > shift) {
        m_error = damaged("its container declares an unknown small sector size");
        return;
    }
    m_sectorSize = uint64_t(1) << shift;
    m_miniSectorSize = uint64_t(1) << miniShift;
    // Rounded up so that a last sector cut short counts: 1000 bytes after the header give (1000 +
    // 511) / 512 = 2 sectors of 512. Being below this count does not make a sector complete, so
    // the offsets are tested as well.
    m_sectorCount = (size - kHeaderSize + m_sectorSize - 1) / m_sectorSize;
    m_miniCutoff = read32(base + 0x38);
    m_firstMiniTableSector = read32(base + 0x3C);

    // A sector of the allocation table, the directory or the small-stream
    // table is used whole: one that the file cuts short is damage.
    auto wholeSector = [&](uint32_t sector) -> const char * {
        // The header takes the place of one sector, hence the + 1: with 512-byte sectors, sector 0
        // starts at 512 and sector 3 at 2048.
        const uint64_t offset = (uint64_t(sector) + 1) * m_sectorSize;
        return sector < m_sectorCount && offset + m_sectorSize <= size ? base + offset : nullptr;
    };

    // The allocation table, from the sectors the header lists and then the
    // chain of further lists (DIFAT) names.
    const uint32_t fatSectorCount = read32(base + 0x2C);
    if (fatSectorCount > m_sectorCount) {
        m_error = damaged("its allocation table is larger than the file");
        return;
    }
    std::vector<uint32_t> fatSectors;
    for (uint64_t i = 0; i < kHeaderDifatEntries && fatSectors.size() < fatSectorCount; ++i)
        fatSectors.push_back(read32(base + 0x4C + 4 * i));
    uint32_t difat = read32(base + 0x44);
    // A list sector ends with the number of the next list, so 512 bytes hold 127 entries and a
    // link at offset 508; with the header's 109 that makes 236 after the first one. A chain that
    // loops is stopped by the count of steps. One that ends early leaves a shorter table, and the
    // lookups test against its size.
    for (uint64_t walked = 0; fatSectors.size() < fatSectorCount && difat <= kLastRegularSector; ++walked) {
        const char *list = wholeSector(difat);
        if (!list || walked > m_sectorCount) {
            m_error = damaged("its allocation table lies outside the file");
            return;
        }
        for (uint64_t k = 0; k + 4 < m_sectorSize && fatSectors.size() < fatSectorCount; k += 4)
            fatSectors.push_back(read32(list + k));
        difat = read32(list + m_sectorSize - 4);
    }
    // m_next[s] is the sector that follows s. A 512-byte sector holds 128 entries, so the second
    // table sector begins with the entry for sector 128; their order must be kept.
    m_next.reserve(fatSectors.size() * (m_sectorSize / 4));
    for (const uint32_t fatSector : fatSectors) {
        const char *fat = wholeSector(fatSector);
        if (!fat) {
            m_error = damaged("its allocation table lies outside the file");
            return;
        }
        for (uint64_t k = 0; k < m_sectorSize; k += 4)
            m_next.push_back(read32(fat + k));
    }

    // The directory, a chain of sectors of 128-byte entries; a chain longer
    // than the file has sectors loops.
    uint32_t sector = read32(base + 0x30);
    for (uint64_t walked = 0; sector != kEndOfChain; ++walked) {
        const char *directory = sector <= kLastRegularSector ? wholeSector(sector) : nullptr;
        if (!directory || walked > m_sectorCount || sector >= m_next.size()) {
            m_error = damaged("its directory chain is broken");
            return;
        }
        // Unused entries are stored too, because left, right and child refer to entries by
        // position: with 4 entries to a 512-byte sector, entry 5 is the second one of the second
        // sector.
        for (uint64_t k = 0; k < m_sectorSize; k += kEntrySize) {
            const char *p = directory + k;
            Entry entry;
            // The name's length in bytes, its terminating zero included; a
            // length beyond the entry's 64 bytes of name is damage, and
            // what fits is taken.
            const uint16_t nameBytes = std::min<uint16_t>(read16(p + 0x40), 64);
            // "Workbook" has a length of 18 bytes: 18 / 2 = 9 units, of which the loop takes 8 and
            // leaves the zero. A length of 0 gives an empty name.
            for (uint16_t i = 0; i + 1 < nameBytes / 2; ++i)
                entry.name.push_back(char16_t(read16(p + 2 * i)));
            entry.type = uint8_t(p[0x42]);
            entry.left = read32(p + 0x44);
            entry.right = read32(p + 0x48);
            entry.child = read32(p + 0x4C);
            entry.first = read32(p + 0x74);
            // Files of 512-byte sectors keep only the low half of the size.
            entry.size = shift == 9 ? read32(p + 0x78) : read32(p + 0x78) | (uint64_t(read32(p + 0x7C)) << 32);
            m_entries.push_back(std::move(entry));
        }
        sector = m_next[sector];
    }
    if (m_entries.empty() || m_entries[0].type != kRootEntry) {
        m_error = damaged("its directory has no root entry");
        return;
    }

    // The root's children are a tree of siblings; a damaged tree may link
    // an entry twice, which is then taken once.
    std::vector<bool> seen(m_entries.size(), false);
    // Follows only the sibling links, not the children of entries found, so streams inside nested
    // storages are not listed. An index beyond the directory, as the marker for no sibling is,
    // gets dropped. A list of pending entries replaces recursion, so a degenerate tree cannot
    // exhaust the call stack.
    std::vector<uint32_t> pending{m_entries[0].child};
    while (!pending.empty()) {
        const uint32_t index = pending.back();
        pending.pop_back();
        if (index >= m_entries.size() || index == 0 || seen[index])
            continue;
        seen[index] = true;
        m_rootChildren.push_back(index);
        pending.push_back(m_entries[index].left);
        pending.push_back(m_entries[index].right);
    }
}

// The list is searched in full rather than by the tree's order, so a damaged order does not hide a
// stream. The pointer refers into m_entries.
const Ole2Container::Entry *Ole2Container::findInRoot(std::u16string_view name) const
{
    for (const uint32_t index : m_rootChildren) {
        const Entry &entry = m_entries[index];
        if (entry.type == kStreamEntry && sameName(entry.name, name))
            return &entry;
    }
    return nullptr;
}

bool Ole2Container::hasStream(std::u16string_view name) const
{
    return m_error.isEmpty() && findInRoot(name) != nullptr;
}

// Follows table from first and appends what sectorAt returns for each sector, the last one only as
// far as needed: 1000 bytes take 512 and then 488. End markers are larger than the table and fail
// the index test, so a chain that is too short returns false. A size of 0 succeeds without looking
// at first. Callers check size against the file beforehand, which bounds the reservation.
template<typename SectorAt>
bool Ole2Container::readChain(const std::vector<uint32_t> &table, uint32_t first, uint64_t size,
                              uint64_t sectorSize, SectorAt sectorAt, std::string &out) const
{
    // Only as many sectors as the size needs: a chain that loops back is
    // read no further than that.
    out.clear();
    out.reserve(size);
    uint32_t sector = first;
    while (out.size() < size) {
        if (sector >= table.size())
            return false;
        const std::string_view data = sectorAt(sector);
        const uint64_t wanted = std::min<uint64_t>(sectorSize, size - out.size());
        if (data.size() < wanted)
            return false;
        out.append(data.data(), wanted);
        sector = table[sector];
    }
    return true;
}

std::optional<std::string> Ole2Container::readStream(std::u16string_view name, QString *error) const
{
    auto fail = [&](const QString &message) -> std::optional<std::string> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    if (!m_error.isEmpty())
        return fail(m_error);
    const Entry *entry = findInRoot(name);
    if (!entry)
        return fail(QStringLiteral("the container holds no stream \"%1\"").arg(QStringView(name)));
    const auto fileSize = uint64_t(m_bytes.size());
    if (entry->size > fileSize)
        return fail(damaged("a stream is declared larger than the file"));

    // The last sector of the file may stop where its data does.
    auto fileSector = [&](uint32_t sector) -> std::string_view {
        const uint64_t offset = (uint64_t(sector) + 1) * m_sectorSize;
        if (sector >= m_sectorCount || offset >= fileSize)
            return {};
        return std::string_view(m_bytes.data() + offset, std::min(m_sectorSize, fileSize - offset));
    };
    std::string data;
    // With a cutoff of 4096, a stream of 4096 bytes is in regular sectors and one of 4095 in small
    // ones.
    if (entry->size >= m_miniCutoff) {
        if (!readChain(m_next, entry->first, entry->size, m_sectorSize, fileSector, data))
            return fail(damaged("a stream's sector chain is broken"));
        return data;
    }

    // A small stream lives in small sectors inside the root's own stream,
    // chained by a table of their own.
    const Entry &root = m_entries[0];
    // The root entry's first sector and size describe the area that holds the small sectors. That
    // area is a regular chain, whatever its size.
    if (root.size > fileSize)
        return fail(damaged("a stream is declared larger than the file"));
    std::string smallSectors;
    if (!readChain(m_next, root.first, root.size, m_sectorSize, fileSector, smallSectors))
        return fail(damaged("the area of small streams has a broken sector chain"));
    std::vector<uint32_t> miniNext;
    uint32_t sector = m_firstMiniTableSector;
    // Here the table itself is a chain of regular sectors, so m_next leads through it, while the
    // numbers collected in miniNext refer to small sectors.
    for (uint64_t walked = 0; sector != kEndOfChain; ++walked) {
        const std::string_view table = sector <= kLastRegularSector ? fileSector(sector) : std::string_view();
        if (table.size() != m_sectorSize || walked > m_sectorCount || sector >= m_next.size())
            return fail(damaged("its table of small streams lies outside the file"));
        for (uint64_t k = 0; k < m_sectorSize; k += 4)
            miniNext.push_back(read32(table.data() + k));
        sector = m_next[sector];
    }
    // No header precedes the small sectors, so there is no + 1: with 64-byte ones, number 3 starts
    // at 192. A piece cut short by the end of the area is noticed by readChain().
    auto smallSector = [&](uint32_t index) -> std::string_view {
        const uint64_t offset = uint64_t(index) * m_miniSectorSize;
        if (offset >= smallSectors.size())
            return {};
        return std::string_view(smallSectors).substr(offset, m_miniSectorSize);
    };
    if (!readChain(miniNext, entry->first, entry->size, m_miniSectorSize, smallSector, data))
        return fail(damaged("a stream's sector chain is broken"));
    return data;
}
