/*
 * Sets up an editable column list and finds which item its text stands for.
 */
#include "columnlist.h"

#include <QComboBox>
#include <QLineEdit>

void setUpColumnList(QComboBox *list)
{
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    // A long name shows its beginning, not its end.
    QObject::connect(list, &QComboBox::currentIndexChanged, list, [list] { list->lineEdit()->setCursorPosition(0); });
}

int chosenItem(const QComboBox *list)
{
    const QString text = list->currentText();
    const int current = list->currentIndex();
    // With equal names at 1 and 3 and item 3 current, this keeps 3, where findText() would give 1.
    if (current >= 0 && list->itemText(current) == text)
        return current;
    return list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}
