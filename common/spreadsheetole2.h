#pragma once
#include <QByteArrayView>
#include <QString>

// The directory of an OLE2 compound file (a legacy .xls), checked before the
// .xls library reads it. The library copies each directory entry's name by
// the length the entry declares into a buffer of the entry's own 64 bytes,
// so a damaged length makes it read past that buffer: such a directory, and
// one whose sector chain cannot be followed, never reaches it.
//
// bytes: the whole file. Returns an empty text when the directory is sound,
// otherwise why not (without the file name, which the caller adds).
QString inspectOle2Directory(QByteArrayView bytes);
