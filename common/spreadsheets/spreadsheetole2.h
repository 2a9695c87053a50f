#pragma once
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The streams of an OLE2 compound file: the container of a legacy .xls
// workbook, and of a password-protected .xlsx.
//
// The file comes from outside, so every figure in it (sector numbers, the
// links of a sector chain, sizes) is checked before it is used: a damaged
// container gives an error, never a read outside the file, a loop or
// memory beyond the file's own size.
class Ole2Container
{
public:
    // bytes: the whole file; it must outlive this object. error() is empty
    // when the header, the allocation table and the directory are sound.
    explicit Ole2Container(QByteArrayView bytes);

    // Why the container cannot be read, without the file name (the caller
    // adds it); empty when it can.
    const QString &error() const { return m_error; }

    // True when the root storage holds a stream of that name. Names compare
    // without regard to case, as the format's own names do.
    bool hasStream(std::u16string_view name) const;

    // That stream of the root storage, whole. std::nullopt, with the reason
    // in *error, when there is no such stream or its sectors are not all in
    // the file.
    std::optional<std::string> readStream(std::u16string_view name, QString *error) const;

private:
    struct Entry
    {
        std::u16string name;
        uint8_t type = 0;
        uint32_t left = 0, right = 0, child = 0;
        uint32_t first = 0;
        uint64_t size = 0;
    };

    void readDirectory();
    const Entry *findInRoot(std::u16string_view name) const;
    // The bytes of a chain of sectors: size bytes from the chain that starts
    // at first, whose links are in table. sectorAt gives a sector's bytes
    // (fewer than sectorSize only at the end of what holds them).
    template<typename SectorAt>
    bool readChain(const std::vector<uint32_t> &table, uint32_t first, uint64_t size, uint64_t sectorSize,
                   SectorAt sectorAt, std::string &out) const;

    QByteArrayView m_bytes;
    QString m_error;
    uint64_t m_sectorSize = 512;
    uint64_t m_sectorCount = 0;
    uint64_t m_miniSectorSize = 64;
    uint64_t m_miniCutoff = 4096;
    uint32_t m_firstMiniTableSector = 0;
    std::vector<uint32_t> m_next; // the allocation table: each sector's successor
    std::vector<Entry> m_entries;
    std::vector<uint32_t> m_rootChildren; // indexes into m_entries
};
