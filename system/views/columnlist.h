#pragma once

class QComboBox;

// The column lists of the portrait and five-schedule views: editable, so a
// user may type a name, and never growing by what is typed.
void setUpColumnList(QComboBox *list);

// The item the list's text names: the current item while its text is shown,
// otherwise the first item of that text; -1 when the typed text names none.
int chosenItem(const QComboBox *list);
