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

const ZipPartPlace *ZipParts::place(std::string_view name) const
{
    const auto place = std::find_if(m_places.begin(), m_places.end(),
                                    [&](const ZipPartPlace &part) { return part.name == name; });
    return place == m_places.end() ? nullptr : &*place;
}

void ZipParts::throwCannotUnpack(std::string_view name)
{
    throw orcus::zip_error("part '" + std::string(name) + "' cannot be unpacked");
}

size_t ZipParts::xmlLength(std::string_view name, const unsigned char *bytes, size_t size)
{
    // Every part read is XML, which ends with the ">" of a tag. The parser
    // of orcus 0.17 reads past the end of a part cut off inside a tag, so
    // such a part is refused here.
    size_t length = size;
    while (length > 0 && (bytes[length - 1] == 0 || bytes[length - 1] == ' ' || bytes[length - 1] == '\t'
                          || bytes[length - 1] == '\r' || bytes[length - 1] == '\n'))
        --length;
    if (length == 0 || bytes[length - 1] != '>')
        throw orcus::zip_error("part '" + std::string(name) + "' is cut short");
    return length;
}

std::vector<unsigned char> ZipParts::read(std::string_view name) const
{
    const ZipPartPlace *const part = place(name);
    std::vector<unsigned char> bytes;
    // Unpacked with room for the padding, so that it is not copied to add it.
    if (!part || !unpackZipPart(m_bytes, *part, bytes, kPartPadding))
        throwCannotUnpack(name);
    const size_t length = xmlLength(name, bytes.data(), size_t(part->unpacked));
    std::fill(bytes.begin() + std::ptrdiff_t(length), bytes.begin() + std::ptrdiff_t(length + kPartPadding), '<');
    bytes.resize(length + kPartPadding);
    return bytes;
}
