#pragma once
#include "mainwindow.h"
#include "scripteddialogs.h"
#include "testfiles.h"

#include <QAction>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// A main window built as main() builds it, minus the splash, with scripted
// dialogs, and a folder for the files a test writes, which is also the
// window's program folder.
struct WindowFixture
{
    FixtureFolder folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;

    WindowFixture();

    // Writes a file of the folder and returns its path.
    QString write(const QString &name, const QByteArray &bytes) const { return folder.write(name, bytes); }
    // A data base file with the given columns (name first, then values).
    QString writeDataBase(const QString &name, const QList<QStringList> &columns) const
    {
        return folder.writeDataBase(name, columns);
    }

    template<typename T>
    T *find(const char *name) const
    {
        return window->findChild<T *>(QLatin1String(name));
    }
    QAction *action(const char *name) const { return find<QAction>(name); }
};

// A column of n values of a smooth signal, as texts.
QStringList signalColumn(const QString &name, int n);
