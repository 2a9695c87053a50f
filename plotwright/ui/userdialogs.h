#pragma once
#include <QString>
#include <QStringList>

// Every modal question the window asks. The program answers through Qt's
// dialogs (QtUserDialogs); tests answer from a script and keep the messages.
struct FileDialogRequest {
    QString name;            // the dialog's name: "OpenDialog1", "SaveDialog2"
    QString title;           // "Save as..."
    QStringList filters;     // Qt filters, the first one chosen: "TXT (*.txt)"
    QString defaultSuffix;   // added to a name typed without one: "txt"
};

class UserDialogs
{
public:
    virtual ~UserDialogs() = default;
    // The chosen file's full path, or an empty text when cancelled.
    virtual QString askOpenFileName(const FileDialogRequest &request) = 0;
    virtual QString askSaveFileName(const FileDialogRequest &request) = 0;
    // A plain message with an OK button ("Ready").
    virtual void showMessage(const QString &text) = 0;
    // The application's error box: a command failed and the program goes on.
    virtual void showError(const QString &text) = 0;
};
