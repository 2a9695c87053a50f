/*
 * Gives a test a main window whose settings go to a temporary store, with short ways to reach its
 * options, state and dialogs. A separate helper returns what a call writes to standard error.
 */
#pragma once
#include "optionswindow.h"
#include "settingsfolder.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

// A main window with a settings store of its own and the shipped language
// files in its program folder.
struct OptionsFixture
{
    // Declared before w, so the settings path is already redirected when the window is
    // constructed, and the folder outlasts the window.
    SettingsFolder settings;
    WindowFixture w;

    explicit OptionsFixture(bool withLanguages = true)
    {
        if (withLanguages) {
            // QFile::copy() does not create folders, so this one has to exist first. The window is
            // already built here; its constructor ran before the files were in place.
            QDir(w.folder.path()).mkdir(QStringLiteral("Languages"));
            for (const char *file : {"Eng.ln", "Rus.ln"})
                QFile::copy(QStringLiteral(TARVELO_PROGRAM_FOLDER "/Languages/") + QLatin1String(file),
                            languageFile(QLatin1String(file)));
        }
    }

    QString languageFile(const QString &name) const { return w.folder.filePath(QStringLiteral("Languages/") + name); }
    MainWindow &window() { return *w.window; }
    OptionsWindow &options() { return w.window->optionsWindow(); }
    SystemState &state() { return w.window->state(); }
    ScriptedDialogs &dialogs() { return w.dialogs; }

    template<typename T = QAbstractButton>
    T *option(const char *name)
    {
        return options().findChild<T *>(QLatin1String(name));
    }
    template<typename T = QAbstractButton>
    T *main(const char *name)
    {
        return w.find<T>(name);
    }
};

// What a call printed on standard error.
template<typename Call>
QByteArray standardErrorOf(Call call)
{
    // Text buffered before the call must leave now, or it would end up in the capture.
    std::fflush(stderr);
    QTemporaryFile capture;
    capture.open();
    // The redirection works on descriptor 2 itself, so it also catches output that bypasses stdio.
    const int saved = ::dup(2);
    ::dup2(capture.handle(), 2);
    call();
    // Flushed while descriptor 2 still leads to the capture file; later the text would go to the
    // real standard error.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    // The duplicated descriptor shares the file offset, which the output has moved to the end.
    capture.seek(0);
    return capture.readAll();
}
