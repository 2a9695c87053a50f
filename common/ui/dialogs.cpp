/*
 * Answers a window's questions with Qt's modal file dialogs and message boxes. The two save
 * functions differ in who names the file: saveFileName() lets the dialog add a suffix, while
 * saveTargetFileName() asks targetName and goes round until the user cancels or the name is free
 * or confirmed.
 */
#include "dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

QString QtDialogs::openFileName(QWidget *parent, const QString &caption, const QString &filter,
                                QString *selectedFilter)
{
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter, selectedFilter);
}

QString QtDialogs::saveFileName(QWidget *parent, const QString &caption, const QString &filter,
                                const QString &defaultSuffix, QString *selectedFilter)
{
    // Set up by hand because Qt's static getSaveFileName() takes no default suffix.
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // Written only after a file was accepted, so a cancel leaves the caller's value as it was.
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}

QString replaceQuestion(const QString &path)
{
    // Only the last part of the path is shown: "/data/run.txt" is asked about as "run.txt".
    return QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName());
}

QString QtDialogs::saveTargetFileName(QWidget *parent, const QString &caption, const QString &filter,
                                      const TargetName &targetName, QString *selectedFilter)
{
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog's own question would name the file typed, not the one written.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        // Worked out anew each round, since the user may change the name or the filter after a No.
        // The existence test and the return value both use this one result.
        const QString target = targetName(dialog.selectedFiles().constFirst(), dialog.selectedNameFilter());
        if (!QFileInfo::exists(target)
            || QMessageBox::question(parent, caption, replaceQuestion(target)) == QMessageBox::Yes) {
            if (selectedFilter)
                *selectedFilter = dialog.selectedNameFilter();
            return target;
        }
    }
}

void QtDialogs::message(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, m_boxTitle, text);
}

void QtDialogs::error(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, m_boxTitle, text);
}
