#pragma once
#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

// The one way the suite replaces a file. Every save goes through it.
namespace textfile {

// A QSaveFile: the bytes go to a temporary file beside the target, which
// commit() renames over the target, so a failed save leaves the old file as
// it was.
//
// A symbolic link is followed: its target is replaced and the link stays.
// open() refuses a path that is, or leads to, anything but a regular file (a
// folder, a device, a named pipe, a socket), with errorString() saying what
// it is: the rename would put a plain file in its place, and nothing written
// would reach the device or the pipe's reader.
class AtomicFile : public QSaveFile
{
public:
    explicit AtomicFile(const QString &path);
    bool open(OpenMode mode) override;
};

// "Cannot save file "%1". %2" with the path as given and the reason.
QString cannotSaveMessage(const QString &path, const QString &reason);

// Replaces the file with bytes through an AtomicFile. On failure the old file
// is as it was and error holds cannotSaveMessage().
bool replaceFile(const QString &path, QByteArrayView bytes, QString *error);

} // namespace textfile
