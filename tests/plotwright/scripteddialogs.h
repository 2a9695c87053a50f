#pragma once
#include "userdialogs.h"

#include <QStringList>

// Answers the window's questions from a script and keeps what it was told.
class ScriptedDialogs : public UserDialogs
{
public:
    QStringList fileAnswers;           // taken in order; an empty text cancels
    QStringList askedDialogs;          // the names of the file dialogs shown
    QList<FileDialogRequest> requests;
    QStringList messages;
    QStringList errors;

    QString askOpenFileName(const FileDialogRequest &request) override { return answer(request); }
    QString askSaveFileName(const FileDialogRequest &request) override { return answer(request); }
    void showMessage(const QString &text) override { messages << text; }
    void showError(const QString &text) override { errors << text; }

private:
    QString answer(const FileDialogRequest &request)
    {
        askedDialogs << request.name;
        requests << request;
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }
};
