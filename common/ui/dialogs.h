#pragma once
#include <QString>
#include <QStringList>

class QWidget;

// Every modal question a window asks goes through this interface, so that
// tests can answer from a script and see every message shown.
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
    // A plain message box with one text and an OK button.
    virtual void message(QWidget *parent, const QString &text) = 0;
    // The error box for a command that failed.
    virtual void error(QWidget *parent, const QString &text) = 0;
};

// The real dialogs of Qt.
class QtDialogs : public Dialogs
{
public:
    QString openFileName(QWidget *parent, const QString &caption, const QString &filter,
                         QString *selectedFilter) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &filter,
                         const QString &defaultSuffix, QString *selectedFilter) override;
    void message(QWidget *parent, const QString &text) override;
    void error(QWidget *parent, const QString &text) override;
};

// Answers from a script and records what was shown; for tests.
class ScriptedDialogs : public Dialogs
{
public:
    struct FileAnswer
    {
        QString fileName;       // empty: the user cancels
        QString selectedFilter; // the filter the user picked
    };
    QList<FileAnswer> fileAnswers;   // taken from the front, one per file dialog
    QStringList messages;            // every message() text, in order
    QStringList errors;              // every error() text, in order
    QStringList fileCaptions;        // the caption of every file dialog asked
    QStringList fileFilters;         // the filter of every file dialog asked
    QStringList defaultSuffixes;     // the default suffix of every save dialog

    QString openFileName(QWidget *parent, const QString &caption, const QString &filter,
                         QString *selectedFilter) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &filter,
                         const QString &defaultSuffix, QString *selectedFilter) override;
    void message(QWidget *parent, const QString &text) override;
    void error(QWidget *parent, const QString &text) override;

private:
    QString answer(const QString &caption, const QString &filter, QString *selectedFilter);
};
