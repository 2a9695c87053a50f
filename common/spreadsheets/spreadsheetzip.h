#pragma once
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What a zip container holds, judged from its central directory before any
// part of it is unpacked. The spreadsheet libraries unpack each part whole
// into memory, sized by the directory's figures, so those figures are checked
// here: a zip bomb or a damaged directory never reaches them.
struct z_stream_s;

enum class ZipKind { Xlsx, Ods };

// Where a part's data lies in the file, as the central directory says.
struct ZipPartPlace
{
    std::string name;
    bool deflated = false;   // else stored as it is
    uint64_t dataBegin = 0;  // offset in the file
    uint64_t compressed = 0; // bytes of data there
    uint64_t unpacked = 0;   // bytes it unpacks to
};

struct ZipInspection
{
    ZipKind kind = ZipKind::Xlsx;
    QString error; // empty when the container may be handed to the reader
    std::vector<ZipPartPlace> parts;
};

// Every part together may unpack to at most this many bytes.
constexpr uint64_t kMaxUnpackedZipBytes = uint64_t(1) << 30;

// bytes: the whole file. Errors name no file; the caller adds it.
ZipInspection inspectZip(QByteArrayView bytes);

// The bytes of a part of a container that passed inspectZip(), unpacked
// straight into out, which is sized to hold them and then `padding` bytes
// more. False when its data does not unpack to exactly its declared size.
bool unpackZipPart(QByteArrayView bytes, const ZipPartPlace &part, std::vector<unsigned char> &out, size_t padding);

// Unpacks a part of a container that passed inspectZip() a step at a time,
// so that its first bytes can be read while the rest is unpacked: into out,
// which holds part.unpacked bytes at least and belongs to the caller. One
// thread at a time calls unpackMore(); the bytes before unpacked() are not
// written again.
class ZipPartInflater
{
public:
    ZipPartInflater(QByteArrayView bytes, const ZipPartPlace &part, unsigned char *out);
    ~ZipPartInflater();
    ZipPartInflater(const ZipPartInflater &) = delete;
    ZipPartInflater &operator=(const ZipPartInflater &) = delete;

    // Unpacks up to `step` bytes more. False, then and ever after, when the
    // data does not unpack to exactly the declared size: it is damaged, cut
    // short, or holds more.
    bool unpackMore(size_t step);
    // Bytes of out written so far.
    size_t unpacked() const { return m_unpacked; }
    // The whole part is unpacked, exactly its declared size.
    bool finished() const { return m_finished; }

private:
    const unsigned char *m_data;
    size_t m_size; // declared
    unsigned char *m_out;
    std::unique_ptr<z_stream_s> m_stream; // null for a stored part
    size_t m_unpacked = 0;
    bool m_finished = false;
    bool m_failed = false;
};
