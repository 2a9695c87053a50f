#include "dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

QString QtDialogs::openFileName(QWidget *parent, const QString &caption, const QString &filter,
                                QString *selectedFilter)
{
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter, selectedFilter);
}

QString QtDialogs::saveFileName(QWidget *parent, const QString &caption, const QString &filter,
                                const QString &defaultSuffix, QString *selectedFilter)
{
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}

void QtDialogs::message(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, QApplication::applicationDisplayName(), text);
}

void QtDialogs::error(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), text);
}

QString ScriptedDialogs::answer(const QString &caption, const QString &filter, QString *selectedFilter)
{
    fileCaptions.append(caption);
    fileFilters.append(filter);
    if (fileAnswers.isEmpty())
        return {};
    const FileAnswer next = fileAnswers.takeFirst();
    if (selectedFilter)
        *selectedFilter = next.selectedFilter;
    return next.fileName;
}

QString ScriptedDialogs::openFileName(QWidget *, const QString &caption, const QString &filter,
                                      QString *selectedFilter)
{
    return answer(caption, filter, selectedFilter);
}

QString ScriptedDialogs::saveFileName(QWidget *, const QString &caption, const QString &filter,
                                      const QString &defaultSuffix, QString *selectedFilter)
{
    defaultSuffixes.append(defaultSuffix);
    return answer(caption, filter, selectedFilter);
}

void ScriptedDialogs::message(QWidget *, const QString &text)
{
    messages.append(text);
}

void ScriptedDialogs::error(QWidget *, const QString &text)
{
    errors.append(text);
}
