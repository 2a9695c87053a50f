#pragma once
#include <QByteArrayView>
#include <orcus/types.hpp>

#include <memory>
#include <string_view>
#include <vector>

namespace orcus {
class zip_archive;
class zip_archive_stream_blob;
} // namespace orcus

// The parts of a workbook's zip container, unpacked one at a time. Only for
// containers that passed inspectZip(), whose figures bound every part.
class ZipParts
{
public:
    // Throws orcus::zip_error when the directory cannot be read.
    explicit ZipParts(QByteArrayView bytes);
    ~ZipParts();

    bool has(std::string_view name) const;
    // The part's bytes and then one zero byte, which is not part of it: the
    // XML parser of orcus 0.17 reads one character past the end of a part
    // that stops inside a tag, and the zero ends it there. partText() gives
    // the part alone. Throws orcus::zip_error when the part is missing or
    // cannot be unpacked.
    std::vector<unsigned char> read(std::string_view name) const;

private:
    std::unique_ptr<orcus::zip_archive_stream_blob> m_stream;
    std::unique_ptr<orcus::zip_archive> m_archive;
};

// The text of a part that read() gave.
inline std::string_view partText(const std::vector<unsigned char> &part)
{
    return std::string_view(reinterpret_cast<const char *>(part.data()), part.size() - 1);
}

// True when an XML element or attribute is in the namespace with this URI.
inline bool inNamespace(orcus::xmlns_id_t ns, std::string_view uri)
{
    return ns && std::string_view(ns) == uri;
}
