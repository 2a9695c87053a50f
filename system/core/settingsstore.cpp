/*
 * Keeps single texts and flags in one QSettings object and finds their names without regard to
 * case. Each lookup and write resolves its name through storedKey first, so an existing value
 * keeps its stored spelling. A failed read returns an empty optional and fills the error text if
 * the caller passed one; writes report nothing, and a failure to save shows only in commit.
 */
#include "settingsstore.h"

#include <QFileInfo>

namespace {

QString missingMessage(const QString &name)
{
    return QStringLiteral("Failed to get data for '%1'").arg(name);
}

QString wrongTypeMessage(const QString &name)
{
    return QStringLiteral("Invalid data type for '%1'").arg(name);
}

// A stored single value as text: a value read from the file is a string,
// one set in this run keeps the type it was set with.
std::optional<QString> singleText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toString();
    // Lists and other types are refused, not converted. An unquoted text with commas in an INI
    // file is read by QSettings as a string list and so ends up here.
    default:
        return std::nullopt;
    }
}

} // namespace

SettingsStore::SettingsStore()
    // Organization "Tarvelo System" and no application name: the key
    // "Software\Tarvelo System" on Windows, "Tarvelo System.conf" on Linux.
    : m_settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarvelo System"))
{
}

bool SettingsStore::exists() const
{
    return QFileInfo::exists(m_settings.fileName());
}

QString SettingsStore::storedKey(const QString &name) const
{
    // Only top-level keys are listed, so a name containing a slash is returned as given. If two
    // spellings are stored, the first one listed wins.
    const QStringList keys = m_settings.childKeys();
    for (const QString &key : keys) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return key;
    }
    return name;
}

bool SettingsStore::contains(const QString &name) const
{
    return m_settings.contains(storedKey(name));
}

std::optional<QString> SettingsStore::readString(const QString &name, QString *error) const
{
    const QVariant value = m_settings.value(storedKey(name));
    if (!value.isValid()) {
        if (error)
            *error = missingMessage(name);
        return std::nullopt;
    }
    std::optional<QString> text = singleText(value);
    if (!text && error)
        *error = wrongTypeMessage(name);
    return text;
}

std::optional<bool> SettingsStore::readBool(const QString &name, QString *error) const
{
    const std::optional<QString> text = readString(name, error);
    if (!text)
        return std::nullopt;
    bool isInteger = false;
    // The flag is parsed from text because a number read from the file arrives as a string: "1"
    // and " 2 " give true, "0" gives false, "true" is a wrong type.
    const qlonglong number = text->trimmed().toLongLong(&isInteger);
    if (!isInteger) {
        if (error)
            *error = wrongTypeMessage(name);
        return std::nullopt;
    }
    return number != 0;
}

void SettingsStore::writeString(const QString &name, const QString &value)
{
    m_settings.setValue(storedKey(name), value);
}

void SettingsStore::writeBool(const QString &name, bool value)
{
    // Stored as an integer because singleText has no case for a bool, so readBool would refuse one
    // set in this run.
    m_settings.setValue(storedKey(name), value ? 1 : 0);
}

bool SettingsStore::commit(QString *error)
{
    // The status is read after sync, since only then has writing the file been tried.
    m_settings.sync();
    if (m_settings.status() == QSettings::NoError)
        return true;
    if (error)
        *error = QStringLiteral("Cannot save the settings to \"%1\": the file or its folder cannot be written.")
                     .arg(m_settings.fileName());
    return false;
}
