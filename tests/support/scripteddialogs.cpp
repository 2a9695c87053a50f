/*
 * Stands in for the user in file dialogs: each dialog records what it was asked and then takes the
 * next scripted answer. All three file dialogs go through answer(), so they share one queue, in
 * the order the program opens them. Messages and errors are only recorded.
 */
#include "scripteddialogs.h"

#include <QFileInfo>

// A script that has run out acts as a cancel: the result is empty and selectedFilter stays
// untouched.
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

QString ScriptedDialogs::saveTargetFileName(QWidget *, const QString &caption, const QString &filter,
                                            const TargetName &targetName, QString *selectedFilter)
{
    // As the real dialog: "No" to replacing shows it again, which takes the next answer.
    for (;;) {
        // Held locally so the caller's filter changes only when a target is accepted, not when a
        // later round is cancelled.
        QString chosenFilter;
        const QString typed = answer(caption, filter, &chosenFilter);
        if (typed.isEmpty())
            return {};
        const QString target = targetName(typed, chosenFilter);
        if (QFileInfo::exists(target)) {
            replaceQuestions.append(replaceQuestion(target));
            // "No" drops this round. With one file answer and replaceAnswers {false}, an existing
            // target is asked about once, then the second round finds no answer and returns empty,
            // as a cancel does.
            if (!replaceAnswers.isEmpty() && !replaceAnswers.takeFirst())
                continue;
        }
        if (selectedFilter)
            *selectedFilter = chosenFilter;
        return target;
    }
}

void ScriptedDialogs::message(QWidget *, const QString &text)
{
    messages.append(text);
}

void ScriptedDialogs::error(QWidget *, const QString &text)
{
    errors.append(text);
}
