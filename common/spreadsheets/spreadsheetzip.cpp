/*
 * Judges a zip container held in memory by its central directory, then unpacks single parts of it.
 * The inspection walks the directory entry by entry, checks offsets, sizes and methods against the
 * file, and records where the data of each part lies. Unpacking does no such checks of its own, so
 * the places it is given must have passed the inspection of the same bytes. The inflater writes
 * into a buffer of the caller in steps, and the whole-part function is a loop over it.
 */
#include "spreadsheetzip.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

uint16_t read16(const char *p)
{
    // Through unsigned char, since a plain char may be signed and a byte from 0x80 up would spread
    // its sign bit over the result. The bytes 34 12 give 0x1234 on any host. The caller checks
    // that the bytes exist.
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return uint16_t(u[0] | (u[1] << 8));
}

uint32_t read32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return uint32_t(u[0]) | (uint32_t(u[1]) << 8) | (uint32_t(u[2]) << 16) | (uint32_t(u[3]) << 24);
}

constexpr size_t kEndRecordSize = 22;
constexpr size_t kCentralEntrySize = 46;
constexpr size_t kLocalHeaderSize = 30;
constexpr uint16_t kEncryptedFlag = 0x0001;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr uint64_t kMaxDeflateRatio = 1032;

// Sizes and offsets come from 16 and 32-bit fields but are kept in 64 bits, so that the sums and
// the product with kMaxDeflateRatio cannot wrap. The name is a view into the file's bytes and
// lives as long as they do.
struct Entry
{
    std::string_view name;
    uint16_t method = 0;
    uint64_t dataBegin = 0;
    uint64_t compressed = 0;
    uint64_t unpacked = 0;
};

// Unpacks a small part (the manifest) with a cap; an empty result on failure.
std::string unpackSmall(QByteArrayView bytes, const Entry &entry, size_t cap)
{
    const char *data = bytes.data() + entry.dataBegin;
    if (entry.method == kStored)
        return std::string(data, size_t(std::min<uint64_t>(entry.compressed, cap)));
    std::string out(std::min<uint64_t>(entry.unpacked, cap), '\0');
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return {};
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    stream.avail_in = uInt(entry.compressed);
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = inflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    // Z_BUF_ERROR is accepted because it is also what inflate reports when the cap fills the
    // buffer: a part cut at the cap still gives its beginning, enough for a text search.
    return result == Z_STREAM_END || result == Z_BUF_ERROR || result == Z_OK ? out : std::string();
}

} // namespace

ZipInspection inspectZip(QByteArrayView bytes)
{
    ZipInspection result;
    auto failed = [&](const QString &message) {
        result.error = message;
        return result;
    };
    const auto size = uint64_t(bytes.size());
    const char *const base = bytes.data();
    const QString damaged = QStringLiteral("the zip container is damaged (%1)");

    // The end record sits in the last 22 + 65535 bytes (its comment follows it).
    if (size < kEndRecordSize)
        return failed(damaged.arg(QStringLiteral("too short")));
    const uint64_t searchFrom = size > kEndRecordSize + 0xFFFF ? size - kEndRecordSize - 0xFFFF : 0;
    // One past the last possible start, because the loop condition compares before it decrements.
    // For 100000 bytes the offsets tried run from 99978 down to 34443, and the match nearest the
    // end of the file wins.
    uint64_t end = size - kEndRecordSize + 1;
    bool found = false;
    while (end-- > searchFrom) {
        if (std::memcmp(base + end, "PK\x05\x06", 4) == 0) {
            found = true;
            break;
        }
    }
    if (!found)
        return failed(damaged.arg(QStringLiteral("no central directory")));
    const uint32_t directorySize = read32(base + end + 12);
    const uint32_t directoryOffset = read32(base + end + 16);
    if (directoryOffset == 0xFFFFFFFFu || read16(base + end + 10) == 0xFFFF)
        return failed(QStringLiteral("the zip container uses the ZIP64 extension, which is not supported"));
    // Compared with the start of the end record rather than the file size: the directory has to
    // lie before that record. From here on, reads below directoryEnd are in bounds.
    if (uint64_t(directoryOffset) + directorySize > end)
        return failed(damaged.arg(QStringLiteral("the central directory lies outside the file")));

    uint64_t unpackedTotal = 0;
    bool hasContentTypes = false;
    bool hasOdsContent = false;
    Entry manifest;
    uint64_t pos = directoryOffset;
    const uint64_t directoryEnd = uint64_t(directoryOffset) + directorySize;
    // The walk follows signatures and the directory's size, not the entry count of the end record.
    // Each step advances by at least 46 bytes, so it ends.
    while (pos + 4 <= directoryEnd && std::memcmp(base + pos, "PK\x01\x02", 4) == 0) {
        if (pos + kCentralEntrySize > directoryEnd)
            return failed(damaged.arg(QStringLiteral("a directory entry is cut short")));
        const char *p = base + pos;
        const uint16_t flags = read16(p + 8);
        Entry entry;
        entry.method = read16(p + 10);
        entry.compressed = read32(p + 20);
        entry.unpacked = read32(p + 24);
        const uint16_t nameLength = read16(p + 28);
        const uint16_t extraLength = read16(p + 30);
        const uint16_t commentLength = read16(p + 32);
        const uint32_t localOffset = read32(p + 42);
        const uint64_t next = pos + kCentralEntrySize + nameLength + extraLength + commentLength;
        if (next > directoryEnd)
            return failed(damaged.arg(QStringLiteral("a directory entry is cut short")));
        entry.name = std::string_view(p + kCentralEntrySize, nameLength);
        const QString name = QString::fromUtf8(entry.name.data(), qsizetype(entry.name.size()));

        if (flags & kEncryptedFlag)
            return failed(QStringLiteral("the workbook is protected by a password"));
        if (entry.compressed == 0xFFFFFFFFu || entry.unpacked == 0xFFFFFFFFu)
            return failed(QStringLiteral("the zip container uses the ZIP64 extension, which is not supported"));
        if (entry.method != kStored && entry.method != kDeflated)
            return failed(damaged.arg(QStringLiteral("part \"%1\" uses compression method %2").arg(name).arg(entry.method)));
        if (uint64_t(localOffset) + kLocalHeaderSize > size
            || std::memcmp(base + localOffset, "PK\x03\x04", 4) != 0)
            return failed(damaged.arg(QStringLiteral("part \"%1\" has no local header").arg(name)));
        // The name and extra lengths are read again from the local header, since its extra field
        // may differ in length from the one in the directory.
        entry.dataBegin = uint64_t(localOffset) + kLocalHeaderSize + read16(base + localOffset + 26)
                        + read16(base + localOffset + 28);
        if (entry.dataBegin + entry.compressed > size)
            return failed(damaged.arg(QStringLiteral("part \"%1\" runs past the end of the file").arg(name)));
        // A stored part counts with its compressed size, the number of bytes that is later copied
        // for it. Testing the sum after each entry also keeps it far from overflow.
        unpackedTotal += entry.method == kStored ? entry.compressed : entry.unpacked;
        if (unpackedTotal > kMaxUnpackedZipBytes)
            return failed(QStringLiteral("its parts unpack to more than %1 bytes, more than a workbook is read into")
                              .arg(kMaxUnpackedZipBytes));
        // orcus allocates a part by its declared size before unpacking it,
        // so a size that the part's data cannot produce (deflate expands at
        // most 1032 times) would cost that memory for a file of a few bytes.
        const uint64_t producible = entry.method == kStored ? entry.compressed : entry.compressed * kMaxDeflateRatio + 64;
        if (entry.unpacked > producible)
            return failed(damaged.arg(QStringLiteral("part \"%1\" declares more bytes than its data holds").arg(name)));

        result.parts.push_back({std::string(entry.name), entry.method == kDeflated, entry.dataBegin, entry.compressed,
                                entry.method == kStored ? entry.compressed : entry.unpacked});
        hasContentTypes = hasContentTypes || entry.name == "[Content_Types].xml";
        hasOdsContent = hasOdsContent || entry.name == "content.xml";
        if (entry.name == "META-INF/manifest.xml")
            manifest = entry;
        pos = next;
    }

    // Tested before the content types, so a container that holds both marker parts counts as .ods.
    if (hasOdsContent) {
        // An encrypted OpenDocument file keeps its zip plain and says so in
        // the manifest; its content would read as a damaged part.
        constexpr size_t kManifestCap = size_t(1) << 20;
        if (!manifest.name.empty()
            && unpackSmall(bytes, manifest, kManifestCap).find("encryption-data") != std::string::npos)
            return failed(QStringLiteral("the workbook is protected by a password"));
        result.kind = ZipKind::Ods;
        return result;
    }
    if (hasContentTypes) {
        result.kind = ZipKind::Xlsx;
        return result;
    }
    return failed(QStringLiteral("the zip container holds no .xlsx or .ods workbook"));
}

bool unpackZipPart(QByteArrayView bytes, const ZipPartPlace &part, std::vector<unsigned char> &out, size_t padding)
{
    // The inflater writes the first part.unpacked bytes; the padding behind them is left as
    // resize() gives it.
    out.resize(size_t(part.unpacked) + padding);
    ZipPartInflater inflater(bytes, part, out.data());
    // The whole part in as few calls as zlib takes: its size is known, and room is there.
    while (!inflater.finished()) {
        if (!inflater.unpackMore(SIZE_MAX))
            return false;
    }
    return true;
}

// Keeps pointers into bytes and out, so both must outlive the inflater, and out needs room for
// part.unpacked bytes. Without a stream the part is stored, unless m_failed is set.
ZipPartInflater::ZipPartInflater(QByteArrayView bytes, const ZipPartPlace &part, unsigned char *out)
    : m_data(reinterpret_cast<const unsigned char *>(bytes.data() + part.dataBegin))
    , m_size(size_t(part.unpacked))
    , m_out(out)
{
    if (!part.deflated)
        return;
    m_stream = std::make_unique<z_stream>();
    // Negative window bits select raw deflate, as zip parts carry no zlib header. After a failed
    // start the stream is dropped, so the destructor does not end one that was never set up.
    if (inflateInit2(m_stream.get(), -MAX_WBITS) != Z_OK) {
        m_stream.reset();
        m_failed = true;
        return;
    }
    m_stream->next_in = const_cast<Bytef *>(m_data);
    m_stream->avail_in = uInt(part.compressed);
}

ZipPartInflater::~ZipPartInflater()
{
    if (m_stream)
        inflateEnd(m_stream.get());
}

// Adds up to step bytes after those already written. A failure is final, and calls after the end
// succeed without doing anything. A stored part does not advance with a step of 0, so a loop until
// finished() needs a larger one.
bool ZipPartInflater::unpackMore(size_t step)
{
    if (m_failed)
        return false;
    if (m_finished)
        return true;
    // Capped at 32 bits because zlib counts its room in a uInt. With a step of 65536, a part of
    // 100000 bytes gets room for 65536, then for 34464.
    const size_t room = std::min<size_t>({step, m_size - m_unpacked, size_t(UINT32_MAX)});
    if (!m_stream) {
        std::memcpy(m_out + m_unpacked, m_data + m_unpacked, room);
        m_unpacked += room;
        m_finished = m_unpacked == m_size;
        return true;
    }
    // Once the declared size is written, a call with no room left lets the
    // stream end; one that wants room for more is a part larger than it says.
    m_stream->next_out = m_out + m_unpacked;
    m_stream->avail_out = uInt(room);
    const int result = inflate(m_stream.get(), Z_NO_FLUSH);
    m_unpacked = size_t(m_stream->total_out);
    // A stream that ends short of the declared size falls to the second branch, as Z_STREAM_END is
    // not Z_OK. Compressed data that breaks off fails too: with no input left, inflate makes no
    // progress and returns Z_BUF_ERROR.
    if (result == Z_STREAM_END && m_unpacked == m_size)
        m_finished = true;
    else if (result != Z_OK)
        m_failed = true;
    return !m_failed;
}
