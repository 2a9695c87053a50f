#pragma once
#include <QSettings>
#include <QString>
#include <optional>

// The user's settings store "Tarvelo System": QSettings in the native format
// of the user scope (on Linux "Tarvelo System.conf" in the user's
// configuration folder). The store exists when its file does.
//
// Value names are compared without regard to case, as the settings key of
// the system's first platform did: "PPlegend" finds a value written as
// "PPLegend", and writing a name that exists in another case replaces that
// value instead of adding a second one. Booleans are stored as the integers
// 1 and 0 and read as true when non-zero.
class SettingsStore
{
public:
    SettingsStore();

    bool exists() const;

    bool contains(const QString &name) const;
    // The value as a string. Fails with "Invalid data type for '%s'" when the
    // value is not a single text, "Failed to get data for '%s'" when missing.
    std::optional<QString> readString(const QString &name, QString *error) const;
    // The value as an integer flag; texts that are not integers are
    // "Invalid data type for '%s'", a missing value "Failed to get data for '%s'".
    std::optional<bool> readBool(const QString &name, QString *error) const;

    void writeString(const QString &name, const QString &value);
    void writeBool(const QString &name, bool value);

    // Writes what was set to the file, which is replaced as a whole: on
    // failure the file stays as it was and error names it.
    bool commit(QString *error);

private:
    // The stored spelling of name, or name itself when it is not stored.
    QString storedKey(const QString &name) const;

    QSettings m_settings;
};
