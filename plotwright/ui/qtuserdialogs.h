#pragma once
#include "userdialogs.h"

#include <QPointer>
#include <QWidget>

// UserDialogs through Qt's file dialogs and message boxes, over a parent window.
class QtUserDialogs : public UserDialogs
{
public:
    void setParent(QWidget *parent) { m_parent = parent; }

    QString askOpenFileName(const FileDialogRequest &request) override;
    QString askSaveFileName(const FileDialogRequest &request) override;
    void showMessage(const QString &text) override;
    void showError(const QString &text) override;

private:
    QPointer<QWidget> m_parent;
};
