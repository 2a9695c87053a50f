#pragma once
#include <QByteArrayView>
#include <QString>

// The directory of an OLE2 compound file (a legacy .xls), checked before the
// .xls library reads it. The library copies each directory entry's name by
// the length the entry declares into a buffer of the entry's own 64 bytes,
// so a damaged length makes it read past that buffer; and it allocates the
// allocation table and each stream by their declared sizes before reading
// them, and follows each stream's sector chain as far as its size needs
// without checking it. A directory with such a name, a table or stream
// larger than the file, or a sector chain that leaves the file or ends too
// soon never reaches it.
//
// bytes: the whole file. Returns an empty text when the directory is sound,
// otherwise why not (without the file name, which the caller adds).
QString inspectOle2Directory(QByteArrayView bytes);
