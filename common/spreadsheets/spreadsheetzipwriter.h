#pragma once
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include <zlib.h>

class QFileDevice;

// Writes a zip container part by part into an open file, each part deflated
// as its bytes come, so a large part is never held whole. Parts and the whole
// container stay below 4 GiB (no ZIP64); a larger one is an error.
//
// A part is deflated in blocks of kBlockBytes of its bytes, many at once on
// every core (parallelfor.h), as pigz does: each block is a deflate stream
// of its own whose dictionary is the 32 KB before it, ended by a sync flush
// on a byte boundary, so that the blocks joined are one valid deflate stream,
// which an empty final block closes; their CRCs are joined with
// crc32_combine. The blocks depend on the part's bytes alone, so the file is
// the same bytes for any number of threads.
class ZipWriter
{
public:
    explicit ZipWriter(QFileDevice &out);
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    // Each returns false after a failure; error() then says why.
    bool beginPart(std::string_view name);
    bool write(std::string_view bytes);
    bool endPart();
    // Writes the central directory; the container is then complete.
    bool finish();

    const QString &error() const { return m_error; }

    // A block's size, and how many wait to be deflated at most.
    static constexpr size_t kBlockBytes = size_t(1) << 18;
    static constexpr size_t kBlocksAtOnce = 64;

private:
    struct Entry
    {
        std::string name;
        uint32_t crc = 0;
        uint64_t compressed = 0;
        uint64_t size = 0;
        uint64_t headerOffset = 0;
    };

    bool fail(const QString &message);
    // Deflates the pending bytes' whole blocks, and with last the short
    // block after them too, and writes them out.
    bool deflatePending(bool last);
    bool writeOut(const void *data, size_t size);

    QFileDevice &m_out;
    std::vector<Entry> m_entries;
    std::string m_pending;     // the part's bytes not yet deflated
    std::string m_dictionary;  // the 32 KB of the part before them
    std::vector<std::vector<unsigned char>> m_deflated; // a block's output each
    uint64_t m_offset = 0;
    QString m_error;
};
