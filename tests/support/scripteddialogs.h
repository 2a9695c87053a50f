#pragma once
#include "dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

// The dialogs of a test: file dialogs answer from a script, and every
// question and message is recorded. No window is ever shown.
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
    QStringList replaceQuestions;    // every question before replacing a file, in order
    QList<bool> replaceAnswers;      // taken from the front; none left: "Yes"

    QString openFileName(QWidget *parent, const QString &caption, const QString &filter,
                         QString *selectedFilter) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &filter,
                         const QString &defaultSuffix, QString *selectedFilter) override;
    QString saveTargetFileName(QWidget *parent, const QString &caption, const QString &filter,
                               const TargetName &targetName, QString *selectedFilter) override;
    void message(QWidget *parent, const QString &text) override;
    void error(QWidget *parent, const QString &text) override;

private:
    QString answer(const QString &caption, const QString &filter, QString *selectedFilter);
};
