#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The files a test writes for its cases. A file that cannot be written stops
// the test program (qFatal): every check after it would test nothing.

// Writes bytes to path, replacing the file; returns path.
QString writeTestFile(const QString &path, const QByteArray &bytes);

// The file's bytes; empty when it cannot be read.
QByteArray readTestFile(const QString &path);

// Lines joined with CR LF after each, as the suite writes them.
QByteArray crlfLines(const QStringList &lines);

// A data base file: the column count, the row count (that of the longest
// column), then each column, its name first and then its values.
QByteArray dataBaseBytes(const QList<QStringList> &columns);

// A temporary folder for a test's files; it goes with its files when the
// object does.
class FixtureFolder
{
public:
    FixtureFolder(); // stops the test program when no folder can be made

    QString path() const { return m_folder.path(); }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }

    // Writes a file of the folder and returns its path.
    QString write(const QString &name, const QByteArray &bytes) const;
    QString writeDataBase(const QString &name, const QList<QStringList> &columns) const;

private:
    QTemporaryDir m_folder;
};
