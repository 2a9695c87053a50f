/*
 * Writes and reads the small files that tests work on, and builds the text of a data base file
 * from lists of strings. FixtureFolder's write functions end in writeTestFile(), so a failed write
 * stops the program whichever of them is called.
 */
#include "testfiles.h"

#include <QFile>
#include <algorithm>

QString writeTestFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QFile buffers its writes, so an error such as a full disk may appear only at flush().
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        qFatal("cannot write test file %s: %s", qPrintable(path), qPrintable(file.errorString()));
    return path;
}

QByteArray readTestFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QByteArray crlfLines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

QByteArray dataBaseBytes(const QList<QStringList> &columns)
{
    qsizetype rows = 0;
    QStringList body;
    for (const QStringList &column : columns) {
        // The name counts as a row: {"U", "1", "2"} and {"V", "3"} give the header 2 and 3, then
        // the five texts one per line.
        rows = std::max(rows, column.size());
        body += column;
    }
    return crlfLines({QString::number(columns.size()), QString::number(rows)}) + crlfLines(body);
}

FixtureFolder::FixtureFolder()
{
    if (!m_folder.isValid())
        qFatal("cannot make a temporary folder: %s", qPrintable(m_folder.errorString()));
}

QString FixtureFolder::write(const QString &name, const QByteArray &bytes) const
{
    return writeTestFile(filePath(name), bytes);
}

QString FixtureFolder::writeDataBase(const QString &name, const QList<QStringList> &columns) const
{
    return write(name, dataBaseBytes(columns));
}
