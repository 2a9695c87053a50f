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
    bool deflateInput(int flush);
    bool writeOut(const void *data, size_t size);

    QFileDevice &m_out;
    z_stream m_stream{};
    bool m_streamOpen = false;
    std::vector<Entry> m_entries;
    std::vector<unsigned char> m_buffer;
    uint64_t m_offset = 0;
    QString m_error;
};
