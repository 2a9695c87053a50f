#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class SettingsStore;

// The values the Options window keeps in the settings store, by name.
//
// Every value but "Languages" belongs to one check box or radio button of the
// Options window; the window maps names to its controls. Names are the
// stored ones, compared without regard to case.
namespace optionsettings {

// The string value that holds the interface language, "Eng" or "Rus".
inline const QString kLanguages = QStringLiteral("Languages");

// The Boolean values in the order they are read at start-up. The reader asks
// for "PPlegend" and "PPPlegend", which the writer spells "PPLegend" and
// "PPPLegend"; both name the same value.
const QStringList &readOrder();

struct Reading
{
    QString language;                          // empty when "Languages" is not stored
    std::vector<std::pair<QString, bool>> values; // in read order, up to the first failure
    QString error;                             // empty when every value was read
};

// Reads "Languages" and then the Boolean values in read order, stopping at
// the first value that is missing or of another type (error names it).
Reading read(const SettingsStore &store);

// Whether the control of a value name is checked.
using CheckedState = std::function<bool(const QString &name)>;

// Sets every Boolean value, in the order the main window's close writes
// them: the check boxes, then each "Thin" value as its button's state and
// the "Fat" value as the negation of it (the "Fat" button is not asked).
// Nothing reaches the file until the store is committed.
void write(SettingsStore &store, const CheckedState &checked);

} // namespace optionsettings
