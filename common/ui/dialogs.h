#pragma once
#include <QString>
#include <functional>

class QWidget;

// Every modal question a window asks goes through this interface, so that
// tests can answer from a script and see every message shown (their
// ScriptedDialogs, in tests/support).
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // The chosen file name, or empty when cancelled. selectedFilter receives
    // the filter the user picked (one entry of the ";;"-separated list).
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &filter,
                                 QString *selectedFilter) = 0;
    // defaultSuffix is added by the dialog when the name has none ("" for none).
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &filter,
                                 const QString &defaultSuffix, QString *selectedFilter) = 0;

    // The file a save writes for the name typed and the filter chosen.
    using TargetName = std::function<QString(const QString &typed, const QString &selectedFilter)>;
    // A save dialog for a command that names the file itself: the dialog adds
    // no suffix, and when targetName's file exists it asks "%1 already
    // exists. Do you want to replace it?" about that file, the one that will
    // be written; "No" shows the dialog again. Returns targetName's file, or
    // empty when cancelled.
    virtual QString saveTargetFileName(QWidget *parent, const QString &caption, const QString &filter,
                                       const TargetName &targetName, QString *selectedFilter) = 0;
    // A plain message box with one text and an OK button.
    virtual void message(QWidget *parent, const QString &text) = 0;
    // The error box for a command that failed.
    virtual void error(QWidget *parent, const QString &text) = 0;
};

// The question before a save replaces a file: "%1 already exists.\nDo you
// want to replace it?" with the file's name.
QString replaceQuestion(const QString &path);

// The real dialogs of Qt.
class QtDialogs : public Dialogs
{
public:
    // boxTitle: the caption of the message and error boxes, the program's
    // name. The programs set no application display name, which Qt would add
    // to every window's title.
    explicit QtDialogs(const QString &boxTitle) : m_boxTitle(boxTitle) {}

    QString openFileName(QWidget *parent, const QString &caption, const QString &filter,
                         QString *selectedFilter) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &filter,
                         const QString &defaultSuffix, QString *selectedFilter) override;
    QString saveTargetFileName(QWidget *parent, const QString &caption, const QString &filter,
                               const TargetName &targetName, QString *selectedFilter) override;
    void message(QWidget *parent, const QString &text) override;
    void error(QWidget *parent, const QString &text) override;

private:
    QString m_boxTitle;
};
