#pragma once
#include <QByteArrayView>
#include <QString>
#include <cstdint>

// What a zip container holds, judged from its central directory before any
// part of it is unpacked. The spreadsheet libraries unpack each part whole
// into memory, sized by the directory's figures, so those figures are checked
// here: a zip bomb or a damaged directory never reaches them.
enum class ZipKind { Xlsx, Ods };

struct ZipInspection
{
    ZipKind kind = ZipKind::Xlsx;
    QString error; // empty when the container may be handed to the reader
};

// Every part together may unpack to at most this many bytes.
constexpr uint64_t kMaxUnpackedZipBytes = uint64_t(1) << 30;

// bytes: the whole file. Errors name no file; the caller adds it.
ZipInspection inspectZip(QByteArrayView bytes);
