#pragma once
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

// What a zip container holds, judged from its central directory before any
// part of it is unpacked. The spreadsheet libraries unpack each part whole
// into memory, sized by the directory's figures, so those figures are checked
// here: a zip bomb or a damaged directory never reaches them.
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
