#pragma once
#include <QByteArrayView>
#include "spreadsheetzip.h"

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
constexpr size_t kPartPadding = 16;

class ZipParts
{
public:
    // Throws orcus::zip_error when the directory cannot be read.
    explicit ZipParts(QByteArrayView bytes);
    ~ZipParts();

    bool has(std::string_view name) const;
    // The part's bytes and then kPartPadding bytes "<", which are not part
    // of it. The XML parser of orcus 0.17 reads a character or two past the
    // end of a part that stops inside a tag or a quoted value; there it
    // finds "<", where no name may begin, and stops with an error. partText()
    // gives the part alone. Throws orcus::zip_error when the part is
    // missing, cannot be unpacked or does not end as XML does, with a ">".
    std::vector<unsigned char> read(std::string_view name) const;

    // For a part unpacked a step at a time (ZipPartInflater): where it lies,
    // or null when there is no such part.
    const ZipPartPlace *place(std::string_view name) const;
    QByteArrayView bytes() const { return m_bytes; }
    // The errors of read(), for such a part.
    [[noreturn]] static void throwCannotUnpack(std::string_view name);
    // The length of an unpacked XML part up to its last ">", which is where
    // read() ends it; throws as read() does when it does not end with one.
    static size_t xmlLength(std::string_view name, const unsigned char *bytes, size_t size);

private:
    QByteArrayView m_bytes;
    std::unique_ptr<orcus::zip_archive_stream_blob> m_stream;
    std::unique_ptr<orcus::zip_archive> m_archive;
    // Where the parts lie: they are unpacked here, into memory sized for
    // them at once, in half the time orcus takes.
    std::vector<ZipPartPlace> m_places;
};

// The text of a part that read() gave.
inline std::string_view partText(const std::vector<unsigned char> &part)
{
    return std::string_view(reinterpret_cast<const char *>(part.data()), part.size() - kPartPadding);
}

// True when an XML element or attribute is in the namespace with this URI.
inline bool inNamespace(orcus::xmlns_id_t ns, std::string_view uri)
{
    return ns && std::string_view(ns) == uri;
}
