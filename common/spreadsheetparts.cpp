/*
 * Opens a zip container held in memory through orcus and hands out its parts by name, each lookup
 * in has() walking the directory entry by entry.
 */
#include "spreadsheetparts.h"

#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

ZipParts::ZipParts(QByteArrayView bytes)
    : m_stream(std::make_unique<orcus::zip_archive_stream_blob>(reinterpret_cast<const uint8_t *>(bytes.data()),
                                                                 size_t(bytes.size())))
    , m_archive(std::make_unique<orcus::zip_archive>(m_stream.get()))
{
    m_archive->load();
}

// Defaulted here, where the orcus types are complete; the header only declares them, and
// unique_ptr needs the full type to delete.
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
    std::vector<unsigned char> bytes;
    if (!m_archive->read_file_entry(name, bytes))
        throw orcus::zip_error("part '" + std::string(name) + "' cannot be unpacked");
    // Even an empty part comes back one byte long, so the size() - 1 in partText() cannot wrap.
    bytes.push_back(0);
    return bytes;
}
