#pragma once
#include "scripteddialogs.h"
#include "mainwindow.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

// A main window built as main() builds it, minus the splash, with scripted
// dialogs, and a folder for the files a test writes.
struct WindowFixture
{
    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;

    WindowFixture() { window = std::make_unique<MainWindow>(dialogs, folder.path()); }

    // Writes bytes to a file of the folder and returns its path.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    // A data base file with the given columns (name first, then values).
    QString writeDataBase(const QString &name, const QList<QStringList> &columns)
    {
        qsizetype rows = 0;
        QByteArray body;
        for (const QStringList &column : columns) {
            rows = std::max(rows, column.size());
            for (const QString &cell : column)
                body += cell.toUtf8() + "\r\n";
        }
        return write(name, QByteArray::number(columns.size()) + "\r\n" + QByteArray::number(rows) + "\r\n" + body);
    }

    template<typename T>
    T *find(const char *name) const
    {
        return window->findChild<T *>(QLatin1String(name));
    }
    QAction *action(const char *name) const { return find<QAction>(name); }
};

// A column of n values of a smooth signal, as texts.
inline QStringList signalColumn(const QString &name, int n)
{
    QStringList column{name};
    for (int i = 0; i < n; ++i)
        column << QString::number(std::sin(i * 0.1) * 10 + i * 0.05, 'f', 4).replace(QLatin1Char('.'), QLatin1Char(','));
    return column;
}
