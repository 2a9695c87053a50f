#include "spreadsheetzipwriter.h"

#include <QFileDevice>

namespace {

constexpr uint64_t kZipLimit = 0xFFFFFFFFu;
constexpr size_t kChunk = size_t(1) << 18;
constexpr uint16_t kVersion = 20;
constexpr uint16_t kDeflated = 8;
constexpr uint16_t kDate = (0 << 9) | (1 << 5) | 1; // 1980-01-01, the format's first day
// Level 1: a sheet's XML repeats itself so much that the fastest level
// packs it nearly as well as the default one, in a quarter of the time.
constexpr int kLevel = 1;

void put16(std::string &out, uint16_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}

void put32(std::string &out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

} // namespace

ZipWriter::ZipWriter(QFileDevice &out) : m_out(out), m_buffer(kChunk) {}

ZipWriter::~ZipWriter()
{
    if (m_streamOpen)
        deflateEnd(&m_stream);
}

bool ZipWriter::fail(const QString &message)
{
    if (m_error.isEmpty())
        m_error = message;
    return false;
}

bool ZipWriter::writeOut(const void *data, size_t size)
{
    if (m_offset + size > kZipLimit)
        return fail(QStringLiteral("The workbook would be larger than 4 GiB."));
    if (m_out.write(static_cast<const char *>(data), qint64(size)) != qint64(size))
        return fail(m_out.errorString());
    m_offset += size;
    return true;
}

bool ZipWriter::beginPart(std::string_view name)
{
    if (!m_error.isEmpty())
        return false;
    Entry entry;
    entry.name.assign(name);
    entry.headerOffset = m_offset;
    std::string header;
    put32(header, 0x04034b50);
    put16(header, kVersion);
    put16(header, 0); // flags
    put16(header, kDeflated);
    put16(header, 0); // time
    put16(header, kDate);
    put32(header, 0); // crc and sizes: written by endPart()
    put32(header, 0);
    put32(header, 0);
    put16(header, uint16_t(name.size()));
    put16(header, 0); // extra field
    header.append(name);
    m_entries.push_back(std::move(entry));

    m_stream = z_stream{};
    if (deflateInit2(&m_stream, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return fail(QStringLiteral("The compressor could not be started."));
    m_streamOpen = true;
    return writeOut(header.data(), header.size());
}

bool ZipWriter::deflateInput(int flush)
{
    Entry &entry = m_entries.back();
    int result;
    do {
        m_stream.next_out = m_buffer.data();
        m_stream.avail_out = uInt(m_buffer.size());
        result = deflate(&m_stream, flush);
        if (result == Z_STREAM_ERROR)
            return fail(QStringLiteral("The compressor failed."));
        const size_t produced = m_buffer.size() - m_stream.avail_out;
        entry.compressed += produced;
        if (produced > 0 && !writeOut(m_buffer.data(), produced))
            return false;
    } while (m_stream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    return true;
}

bool ZipWriter::write(std::string_view bytes)
{
    if (!m_error.isEmpty())
        return false;
    Entry &entry = m_entries.back();
    entry.size += bytes.size();
    if (entry.size > kZipLimit)
        return fail(QStringLiteral("A part of the workbook would be larger than 4 GiB."));
    entry.crc = uint32_t(crc32_z(entry.crc, reinterpret_cast<const Bytef *>(bytes.data()), bytes.size()));
    m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    m_stream.avail_in = uInt(bytes.size());
    return deflateInput(Z_NO_FLUSH);
}

bool ZipWriter::endPart()
{
    if (!m_error.isEmpty())
        return false;
    m_stream.next_in = nullptr;
    m_stream.avail_in = 0;
    if (!deflateInput(Z_FINISH))
        return false;
    deflateEnd(&m_stream);
    m_streamOpen = false;

    const Entry &entry = m_entries.back();
    std::string sizes;
    put32(sizes, entry.crc);
    put32(sizes, uint32_t(entry.compressed));
    put32(sizes, uint32_t(entry.size));
    constexpr qint64 kCrcOffset = 14;
    if (!m_out.seek(qint64(entry.headerOffset) + kCrcOffset) || m_out.write(sizes.data(), qint64(sizes.size())) != qint64(sizes.size())
        || !m_out.seek(qint64(m_offset)))
        return fail(m_out.errorString());
    return true;
}

bool ZipWriter::finish()
{
    if (!m_error.isEmpty())
        return false;
    std::string directory;
    for (const Entry &entry : m_entries) {
        put32(directory, 0x02014b50);
        put16(directory, kVersion); // made by
        put16(directory, kVersion); // needed
        put16(directory, 0);
        put16(directory, kDeflated);
        put16(directory, 0);
        put16(directory, kDate);
        put32(directory, entry.crc);
        put32(directory, uint32_t(entry.compressed));
        put32(directory, uint32_t(entry.size));
        put16(directory, uint16_t(entry.name.size()));
        put16(directory, 0); // extra field
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, uint32_t(entry.headerOffset));
        directory += entry.name;
    }
    const auto directorySize = uint32_t(directory.size());
    put32(directory, 0x06054b50);
    put16(directory, 0); // disk
    put16(directory, 0); // disk of the directory
    put16(directory, uint16_t(m_entries.size()));
    put16(directory, uint16_t(m_entries.size()));
    put32(directory, directorySize);
    put32(directory, uint32_t(m_offset));
    put16(directory, 0); // comment
    return writeOut(directory.data(), directory.size());
}
