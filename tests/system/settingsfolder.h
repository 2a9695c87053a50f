#pragma once
#include "testfiles.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

// A settings location of its own for one test: the store "Tarvelo System"
// lives in a temporary folder while the object exists.
struct SettingsFolder
{
    QTemporaryDir folder;

    SettingsFolder() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path()); }
    ~SettingsFolder() { setWritable(true); }

    // Makes the folder refuse new files, also for the superuser (who is not
    // stopped by permissions, so the folder is made immutable then). False
    // when neither works on this file system.
    bool setWritable(bool writable)
    {
        QFile::setPermissions(folder.path(), writable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      : QFile::ReadOwner | QFile::ExeOwner);
        if (geteuid() != 0)
            return true;
        const int fd = ::open(QFile::encodeName(folder.path()).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = writable ? flags & ~FS_IMMUTABLE_FL : flags | FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }

    QString storePath() const { return folder.filePath(QStringLiteral("Tarvelo System.conf")); }

    // Writes the store's file as another program (or an older run) left it.
    void writeStore(const QByteArray &iniText) const { writeTestFile(storePath(), "[General]\n" + iniText); }

    QByteArray storeText() const { return readTestFile(storePath()); }

    // A value as a fresh reader of the file sees it; invalid when missing.
    QVariant stored(const QString &name) const
    {
        QSettings settings(storePath(), QSettings::IniFormat);
        return settings.value(name);
    }
};

// Every value of a complete store, as the program writes it at close with
// the Options window's starting states.
inline QByteArray completeStore(const QByteArray &language = "Eng")
{
    return "Languages=" + language
        + "\nHT=0\nGraphLegend=1\nGraph3D=0\nPPLegend=0\nPPPLegend=0\n5GRGraphsProperties=1\n5GRTimeShow=1\n"
          "PP2GS=0\nPPP2GS=0\nGraphLineTypeThin=1\nGraphLineTypeFat=0\nPPLineTypeThin=1\nPPLineTypeFat=0\n"
          "PPPLineTypeThin=1\nPPPLineTypeFat=0\n5GraphsLineTypeThin=1\n5GraphsLineTypeFat=0\n";
}
