#include "spreadsheetparts.h"

#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <algorithm>

ZipParts::ZipParts(QByteArrayView bytes)
    : m_bytes(bytes)
    , m_stream(std::make_unique<orcus::zip_archive_stream_blob>(reinterpret_cast<const uint8_t *>(bytes.data()),
                                                                 size_t(bytes.size())))
    , m_archive(std::make_unique<orcus::zip_archive>(m_stream.get()))
    , m_places(inspectZip(bytes).parts)
{
    m_archive->load();
}

ZipParts::~ZipParts() = default;

bool ZipParts::has(std::string_view name) const
{
    for (size_t i = 0; i < m_archive->get_file_entry_count(); ++i) {
        if (m_archive->get_file_entry_name(i) == name)
            return true;
    }
    return false;
}

std::vector<unsigned char> ZipParts::read(std::string_view name) const
{
    const auto place = std::find_if(m_places.begin(), m_places.end(),
                                    [&](const ZipPartPlace &part) { return part.name == name; });
    std::vector<unsigned char> bytes;
    if (place == m_places.end() || !unpackZipPart(m_bytes, *place, bytes, 0))
        throw orcus::zip_error("part '" + std::string(name) + "' cannot be unpacked");
    // Every part read is XML, which ends with the ">" of a tag. The parser
    // of orcus 0.17 reads past the end of a part cut off inside a tag, so
    // such a part is refused here.
    const auto last = std::find_if(bytes.rbegin(), bytes.rend(), [](unsigned char c) {
        return c != 0 && c != ' ' && c != '\t' && c != '\r' && c != '\n';
    });
    if (last == bytes.rend() || *last != '>')
        throw orcus::zip_error("part '" + std::string(name) + "' is cut short");
    bytes.resize(size_t(bytes.rend() - last));
    bytes.insert(bytes.end(), kPartPadding, '<');
    return bytes;
}
