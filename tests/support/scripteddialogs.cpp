#include "scripteddialogs.h"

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
