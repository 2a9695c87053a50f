/*
 * Moves the Options window's values between the settings store and the caller by name, without
 * touching the controls. Reading walks one fixed list and returns what it got before the first
 * failure, so a caller must look at the error before relying on the values. Writing works from its
 * own two tables and asks a callback for the states; the language is read here but not written.
 */
#include "optionsettings.h"

#include "settingsstore.h"

#include <array>

namespace optionsettings {

namespace {

// The check boxes in the order they are written.
const std::array<const char *, 9> kCheckBoxes = {
    "HT", "GraphLegend", "Graph3D", "PPLegend", "PPPLegend", "5GRGraphsProperties", "5GRTimeShow", "PP2GS", "PPP2GS",
};

// Each "Thin"/"Fat" pair, written as the "Thin" button's state and its negation.
const std::array<std::pair<const char *, const char *>, 4> kLinePairs = {{
    {"GraphLineTypeThin", "GraphLineTypeFat"},
    {"PPLineTypeThin", "PPLineTypeFat"},
    {"PPPLineTypeThin", "PPPLineTypeFat"},
    {"5GraphsLineTypeThin", "5GraphsLineTypeFat"},
}};

} // namespace

const QStringList &readOrder()
{
    // Built on the first call and shared by reference afterwards. The order decides which value a
    // failed reading stops at and which ones come before it.
    static const QStringList names = {
        QStringLiteral("HT"),
        QStringLiteral("GraphLegend"),
        QStringLiteral("Graph3D"),
        QStringLiteral("PPlegend"),
        QStringLiteral("PPPlegend"),
        QStringLiteral("5GRGraphsProperties"),
        QStringLiteral("5GRTimeShow"),
        QStringLiteral("GraphLineTypeThin"),
        QStringLiteral("GraphLineTypeFat"),
        QStringLiteral("PPLineTypeThin"),
        QStringLiteral("PPLineTypeFat"),
        QStringLiteral("PPPLineTypeThin"),
        QStringLiteral("PPPLineTypeFat"),
        QStringLiteral("5GraphsLineTypeThin"),
        QStringLiteral("5GraphsLineTypeFat"),
        QStringLiteral("PP2GS"),
        QStringLiteral("PPP2GS"),
    };
    return names;
}

Reading read(const SettingsStore &store)
{
    Reading reading;
    // A store without a language is no failure, but a language that cannot be read as a string
    // ends the reading before the Boolean values.
    if (store.contains(kLanguages)) {
        std::optional<QString> language = store.readString(kLanguages, &reading.error);
        if (!language)
            return reading;
        reading.language = *language;
    }
    for (const QString &name : readOrder()) {
        const std::optional<bool> value = store.readBool(name, &reading.error);
        if (!value)
            return reading;
        reading.values.emplace_back(name, *value);
    }
    return reading;
}

void write(SettingsStore &store, const CheckedState &checked)
{
    for (const char *name : kCheckBoxes) {
        const QString key = QLatin1String(name);
        store.writeBool(key, checked(key));
    }
    for (const auto &[thin, fat] : kLinePairs) {
        // Asked once and stored twice, so a pair is never written as both on or both off: "Thin"
        // unchecked gives false and true.
        const bool thinChecked = checked(QLatin1String(thin));
        store.writeBool(QLatin1String(thin), thinChecked);
        store.writeBool(QLatin1String(fat), !thinChecked);
    }
}

} // namespace optionsettings
