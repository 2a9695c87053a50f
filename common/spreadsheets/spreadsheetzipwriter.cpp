#include "spreadsheetzipwriter.h"

#include "parallelfor.h"

#include <QFileDevice>

namespace {

constexpr uint64_t kZipLimit = 0xFFFFFFFFu;
constexpr size_t kWindowBytes = size_t(1) << 15; // deflate's window: a block's dictionary
static_assert(ZipWriter::kBlockBytes >= kWindowBytes);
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

ZipWriter::ZipWriter(QFileDevice &out) : m_out(out), m_deflated(kBlocksAtOnce) {}

ZipWriter::~ZipWriter() = default;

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
    m_pending.clear();
    m_dictionary.clear();
    return writeOut(header.data(), header.size());
}

namespace {

// One block as a raw deflate stream of its own, primed with the bytes before
// it and ended by a sync flush: out holds room for deflateBound() and a
// little more.
bool deflateBlock(std::string_view dictionary, std::string_view block, std::vector<unsigned char> &out)
{
    z_stream stream{};
    if (deflateInit2(&stream, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    bool ok = dictionary.empty()
           || deflateSetDictionary(&stream, reinterpret_cast<const Bytef *>(dictionary.data()), uInt(dictionary.size())) == Z_OK;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(block.data()));
    stream.avail_in = uInt(block.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    // Room for all of it was given: one call deflates the whole block.
    ok = ok && deflate(&stream, Z_SYNC_FLUSH) == Z_OK && stream.avail_in == 0 && stream.avail_out > 0;
    out.resize(out.size() - stream.avail_out);
    deflateEnd(&stream);
    return ok;
}

} // namespace

bool ZipWriter::deflatePending(bool last)
{
    Entry &entry = m_entries.back();
    const size_t blocks = last ? (m_pending.size() + kBlockBytes - 1) / kBlockBytes : m_pending.size() / kBlockBytes;
    const std::string_view pending(m_pending);
    std::vector<uint32_t> crcs(blocks);
    std::vector<char> deflated(blocks, 1);
    // The output buffers are sized before the threads start: nothing is
    // allocated while they run but the compressors' own state.
    const size_t room = deflateBound(nullptr, uLong(kBlockBytes)) + 16;
    for (size_t b = 0; b < blocks; ++b)
        m_deflated[b].resize(room);
    parallelFor(std::ptrdiff_t(blocks), [&](std::ptrdiff_t b) {
        const size_t begin = size_t(b) * kBlockBytes;
        const std::string_view block = pending.substr(begin, kBlockBytes);
        // The dictionary: the 32 KB before the block, from the pending bytes
        // or, for the first, from those kept of the blocks before.
        const std::string_view dictionary = begin == 0 ? std::string_view(m_dictionary)
                                                       : pending.substr(begin - kWindowBytes, kWindowBytes);
        crcs[size_t(b)] = uint32_t(crc32_z(0, reinterpret_cast<const Bytef *>(block.data()), block.size()));
        deflated[size_t(b)] = deflateBlock(dictionary, block, m_deflated[size_t(b)]);
    });
    size_t consumed = 0;
    for (size_t b = 0; b < blocks; ++b) {
        if (!deflated[b])
            return fail(QStringLiteral("The compressor failed."));
        const size_t length = std::min(kBlockBytes, m_pending.size() - consumed);
        entry.crc = uint32_t(crc32_combine(entry.crc, crcs[b], z_off_t(length)));
        entry.compressed += m_deflated[b].size();
        if (!writeOut(m_deflated[b].data(), m_deflated[b].size()))
            return false;
        consumed += length;
    }
    if (consumed > 0) {
        const size_t kept = std::min(consumed, kWindowBytes);
        if (kept < kWindowBytes)
            m_dictionary.append(m_pending, consumed - kept, kept);
        else
            m_dictionary.assign(m_pending, consumed - kept, kept);
        if (m_dictionary.size() > kWindowBytes)
            m_dictionary.erase(0, m_dictionary.size() - kWindowBytes);
        m_pending.erase(0, consumed);
    }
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
    // At most kBlocksAtOnce blocks wait: a large write goes in slices.
    constexpr size_t kBatchBytes = kBlockBytes * kBlocksAtOnce;
    while (!bytes.empty()) {
        const size_t slice = std::min(bytes.size(), kBatchBytes - m_pending.size());
        m_pending.append(bytes.substr(0, slice));
        bytes.remove_prefix(slice);
        if (m_pending.size() == kBatchBytes && !deflatePending(false))
            return false;
    }
    return true;
}

bool ZipWriter::endPart()
{
    if (!m_error.isEmpty())
        return false;
    if (!deflatePending(true))
        return false;
    // An empty final block with fixed codes closes the stream: after the
    // blocks' sync flushes it starts on a byte boundary.
    const unsigned char finalBlock[2] = {0x03, 0x00};
    Entry &entry = m_entries.back();
    entry.compressed += sizeof finalBlock;
    if (!writeOut(finalBlock, sizeof finalBlock))
        return false;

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
