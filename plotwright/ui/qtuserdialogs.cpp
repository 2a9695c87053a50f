/*
 * Answers the program's questions with modal Qt dialogs over the parent window. Opening and saving
 * share one helper and differ only in the mode passed to it. The parent is held by a QPointer, so
 * once it is destroyed the dialogs simply open without one.
 */
#include "qtuserdialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

QString askFileName(QWidget *parent, const FileDialogRequest &request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, request.title);
    dialog.setObjectName(request.name);
    dialog.setAcceptMode(mode);
    // A file to open must exist, while a file to save may be new.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(request.filters);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // Cancelling gives an empty text, which callers read as no choice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString QtUserDialogs::askOpenFileName(const FileDialogRequest &request)
{
    return askFileName(m_parent, request, QFileDialog::AcceptOpen);
}

QString QtUserDialogs::askSaveFileName(const FileDialogRequest &request)
{
    return askFileName(m_parent, request, QFileDialog::AcceptSave);
}

void QtUserDialogs::showMessage(const QString &text)
{
    QMessageBox::information(m_parent, QStringLiteral("Plotwright"), text);
}

void QtUserDialogs::showError(const QString &text)
{
    QMessageBox::critical(m_parent, QStringLiteral("Plotwright"), text);
}
