/*
 * Checks the settings store and the option code that reads and writes its values through it. Each
 * test first sets up a SettingsFolder, with the file's raw text where one is needed, and then
 * creates a SettingsStore, which is given no path. Reads return an optional and put the reason for
 * a failure into a text, which the read tests compare word for word. Writes are followed by a
 * commit, and its result is checked before the file is looked at.
 */
#include "optionsettings.h"
#include "settingsfolder.h"
#include "settingsstore.h"

#include <QtTest>

class SettingsStoreTest : public QObject
{
    Q_OBJECT
private slots:
    void namesIgnoreCase_data();
    void namesIgnoreCase();
    void writingKeepsTheStoredSpelling();
    void readBool_data();
    void readBool();
    void readString_data();
    void readString();
    void readingStopsAtTheFirstBadValue_data();
    void readingStopsAtTheFirstBadValue();
    void writeStoresFatAsNegatedThin();
    void failedCommitKeepsTheFile();
};

void SettingsStoreTest::namesIgnoreCase_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("asked");
    QTest::newRow("written PPLegend, read PPlegend") << QByteArray("PPLegend=1") << "PPlegend";
    QTest::newRow("written PPPLegend, read PPPlegend") << QByteArray("PPPLegend=1") << "PPPlegend";
    QTest::newRow("all small") << QByteArray("graph3d=1") << "Graph3D";
    QTest::newRow("same spelling") << QByteArray("HT=1") << "HT";
}

void SettingsStoreTest::namesIgnoreCase()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, asked);
    SettingsFolder settings;
    settings.writeStore(stored + "\n");
    SettingsStore store;
    QVERIFY(store.exists());
    QVERIFY(store.contains(asked));
    QString error;
    QCOMPARE(store.readBool(asked, &error), std::optional<bool>(true));
}

void SettingsStoreTest::writingKeepsTheStoredSpelling()
{
    SettingsFolder settings;
    settings.writeStore("pplegend=0\n");
    SettingsStore store;
    // Asks with another spelling than the stored one. The write has to land on the existing key,
    // or the file would hold two names that differ only in case.
    store.writeBool(QStringLiteral("PPLegend"), true);
    QVERIFY(store.commit(nullptr));
    QCOMPARE(settings.stored(QStringLiteral("pplegend")).toString(), QStringLiteral("1"));
    QVERIFY(!settings.storeText().contains("PPLegend"));
}

void SettingsStoreTest::readBool_data()
{
    QTest::addColumn<QByteArray>("stored"); // the line of HT, empty: no value
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("value");
    QTest::addColumn<QString>("error");
    const QString wrongType = QStringLiteral("Invalid data type for 'HT'");
    QTest::newRow("one") << QByteArray("HT=1") << true << true << "";
    QTest::newRow("zero") << QByteArray("HT=0") << true << false << "";
    // The value is judged as an integer: 0 is false, while 7 and -1 are both true. Words are
    // refused, even "true".
    QTest::newRow("any non-zero is true") << QByteArray("HT=7") << true << true << "";
    QTest::newRow("negative is true") << QByteArray("HT=-1") << true << true << "";
    QTest::newRow("a word") << QByteArray("HT=yes") << false << false << wrongType;
    QTest::newRow("true is no integer") << QByteArray("HT=true") << false << false << wrongType;
    QTest::newRow("empty text") << QByteArray("HT=") << false << false << wrongType;
    // The comma makes the value a list, which is refused although both of its parts are integers.
    QTest::newRow("a list") << QByteArray("HT=1, 0") << false << false << wrongType;
    QTest::newRow("missing") << QByteArray() << false << false << "Failed to get data for 'HT'";
}

void SettingsStoreTest::readBool()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, ok);
    QFETCH(bool, value);
    QFETCH(QString, error);
    SettingsFolder settings;
    // The Graph3D line keeps the store filled, so the "missing" row tests a store that has values
    // but lacks HT.
    settings.writeStore("Graph3D=1\n" + stored + "\n");
    QString message;
    const std::optional<bool> read = SettingsStore().readBool(QStringLiteral("HT"), &message);
    QCOMPARE(read.has_value(), ok);
    if (ok)
        QCOMPARE(*read, value);
    // Rows that succeed expect an empty text, so a successful read must not leave a message.
    QCOMPARE(message, error);
}

void SettingsStoreTest::readString_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("value"); // the text, or the error
    QTest::newRow("Russian") << QByteArray("Languages=Rus") << true << "Rus";
    QTest::newRow("a number is a text") << QByteArray("Languages=1") << true << "1";
    QTest::newRow("a list") << QByteArray("Languages=Eng, Rus") << false << "Invalid data type for 'Languages'";
    QTest::newRow("missing") << QByteArray() << false << "Failed to get data for 'Languages'";
}

void SettingsStoreTest::readString()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, ok);
    QFETCH(QString, value);
    SettingsFolder settings;
    settings.writeStore("HT=1\n" + stored + "\n");
    QString error;
    const std::optional<QString> read = SettingsStore().readString(QStringLiteral("Languages"), &error);
    QCOMPARE(read.has_value(), ok);
    // The comparison above ends the test on a mismatch, so when ok is true there is a value to
    // dereference here.
    QCOMPARE(ok ? *read : error, value);
}

void SettingsStoreTest::readingStopsAtTheFirstBadValue_data()
{
    // An empty "replaced" leaves the store as it is, and an empty "by" removes the line.
    QTest::addColumn<QByteArray>("replaced"); // a line of the complete store
    QTest::addColumn<QByteArray>("by");
    QTest::addColumn<QString>("language");
    // Counts the values read before the bad one: 0 when the first is missing, 4 when the fifth is,
    // 16 when the last of the 17 is.
    QTest::addColumn<int>("valuesRead");
    QTest::addColumn<QString>("error");
    QTest::newRow("complete") << QByteArray() << QByteArray() << "Eng" << 17 << "";
    QTest::newRow("no language: empty, not an error")
        << QByteArray("Languages=Eng\n") << QByteArray() << "" << 17 << "";
    QTest::newRow("the first value missing") << QByteArray("HT=0\n") << QByteArray() << "Eng" << 0
                                             << "Failed to get data for 'HT'";
    QTest::newRow("the reader's spelling in the message")
        << QByteArray("PPPLegend=0\n") << QByteArray() << "Eng" << 4 << "Failed to get data for 'PPPlegend'";
    QTest::newRow("a Fat value of another type")
        << QByteArray("PPLineTypeFat=0\n") << QByteArray("PPLineTypeFat=thin\n") << "Eng" << 10
        << "Invalid data type for 'PPLineTypeFat'";
    QTest::newRow("the last value missing") << QByteArray("PPP2GS=0\n") << QByteArray() << "Eng" << 16
                                            << "Failed to get data for 'PPP2GS'";
    // The language is checked ahead of the values, so a bad one stops the reading with none of
    // them read. A missing language, in contrast, lets all 17 through.
    QTest::newRow("a language list") << QByteArray("Languages=Eng\n") << QByteArray("Languages=Eng, Rus\n") << ""
                                     << 0 << "Invalid data type for 'Languages'";
}

void SettingsStoreTest::readingStopsAtTheFirstBadValue()
{
    QFETCH(QByteArray, replaced);
    QFETCH(QByteArray, by);
    QFETCH(QString, language);
    QFETCH(int, valuesRead);
    QFETCH(QString, error);
    SettingsFolder settings;
    QByteArray text = completeStore();
    if (!replaced.isEmpty())
        text.replace(replaced, by);
    settings.writeStore(text);
    const optionsettings::Reading reading = optionsettings::read(SettingsStore());
    QCOMPARE(reading.language, language);
    QCOMPARE(int(reading.values.size()), valuesRead);
    QCOMPARE(reading.error, error);
    // Whatever was read must be the beginning of readOrder, without gaps, also when the reading
    // stopped early.
    for (int i = 0; i < valuesRead; ++i)
        QCOMPARE(reading.values[size_t(i)].first, optionsettings::readOrder().at(i));
}

void SettingsStoreTest::writeStoresFatAsNegatedThin()
{
    SettingsFolder settings;
    QStringList asked;
    SettingsStore store;
    // Every control checked, so a "Fat" value shows whether it was negated.
    optionsettings::write(store, [&](const QString &name) {
        asked << name;
        return true;
    });
    QVERIFY(store.commit(nullptr));
    // Only 13 names are asked for although the reader finds 17 values. The four "Fat" ones are not
    // asked for but follow from their "Thin" partners.
    QCOMPARE(asked,
             QStringList({"HT", "GraphLegend", "Graph3D", "PPLegend", "PPPLegend", "5GRGraphsProperties", "5GRTimeShow",
                          "PP2GS", "PPP2GS", "GraphLineTypeThin", "PPLineTypeThin", "PPPLineTypeThin",
                          "5GraphsLineTypeThin"}));
    // The reader finds every value it asks for.
    const optionsettings::Reading reading = optionsettings::read(SettingsStore());
    QCOMPARE(reading.error, QString());
    QCOMPARE(int(reading.values.size()), 17);
    // Each "Thin" was answered with true, so its "Fat" partner has to be stored as 0.
    for (const char *fat : {"GraphLineTypeFat", "PPLineTypeFat", "PPPLineTypeFat", "5GraphsLineTypeFat"})
        QCOMPARE(settings.stored(QLatin1String(fat)).toString(), QStringLiteral("0"));
    QCOMPARE(settings.stored(QStringLiteral("PPLegend")).toString(), QStringLiteral("1"));
}

void SettingsStoreTest::failedCommitKeepsTheFile()
{
    SettingsFolder settings;
    settings.writeStore(completeStore());
    const QByteArray before = settings.storeText();
    // Where the folder stays writable the commit would succeed, and there would be no failure to
    // test.
    if (!settings.setWritable(false))
        QSKIP("This file system cannot make a folder unwritable");
    SettingsStore store;
    store.writeBool(QStringLiteral("HT"), true);
    QString error;
    QVERIFY(!store.commit(&error));
    // The error has to name the file that could not be written.
    QVERIFY2(error.contains(settings.storePath()), qPrintable(error));
    settings.setWritable(true);
    // Compared byte for byte: a failed commit may neither truncate the old file nor write part of
    // the new values.
    QCOMPARE(settings.storeText(), before);
}

// Nothing here needs a widget or a screen, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "tst_settingsstore.moc"
