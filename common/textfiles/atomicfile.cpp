#include "atomicfile.h"

#include <QFile>
#include <filesystem>
#include <system_error>

namespace textfile {

namespace {

// What stands at the path once links are followed, when it is not a regular
// file; empty for a regular file or nothing at all (a new file).
QString notARegularFile(const QString &path)
{
    std::error_code failure;
    const std::filesystem::file_status status
        = std::filesystem::status(QFile::encodeName(path).toStdString(), failure);
    switch (status.type()) {
    case std::filesystem::file_type::directory:
        return QStringLiteral("It is a folder, not a file.");
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::block:
        return QStringLiteral("It is a device, not a file.");
    case std::filesystem::file_type::fifo:
        return QStringLiteral("It is a named pipe, not a file.");
    case std::filesystem::file_type::socket:
        return QStringLiteral("It is a socket, not a file.");
    default:
        return {};
    }
}

} // namespace

AtomicFile::AtomicFile(const QString &path) : QSaveFile(path) {}

bool AtomicFile::open(OpenMode mode)
{
    const QString refusal = notARegularFile(fileName());
    if (!refusal.isEmpty()) {
        setErrorString(refusal);
        return false;
    }
    return QSaveFile::open(mode);
}

QString cannotSaveMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot save file \"%1\". %2").arg(path, reason);
}

bool replaceFile(const QString &path, QByteArrayView bytes, QString *error)
{
    AtomicFile file(path);
    auto fail = [&](const QString &reason) {
        if (error)
            *error = cannotSaveMessage(path, reason);
        return false;
    };
    // Unbuffered, so that a write the disk refuses (full, over quota) fails
    // here: a buffered one can fail in commit()'s flush and still replace the file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(reason);
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace textfile
