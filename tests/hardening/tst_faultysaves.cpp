// Every file the suite writes, written while the disk refuses the write (a
// file size limit, which stops the superuser too): the old file stays as it
// was byte for byte, no temporary file is left behind, the failure is told
// (standard error for the batch modes, a message naming the file for the
// writers behind the windows) and nothing is reported as done.
#include "chartoutput.h"
#include "childprocess.h"
#include "filesizelimit.h"
#include "projectfile.h"
#include "settingsstore.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <qcustomplot.h>

#include <functional>

namespace {

constexpr qint64 kLimit = 64; // bytes; every file written here is longer
const QByteArray kOldBytes = "old bytes\r\n";

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// The folder holds exactly these names: a failed save leaves no temporary file.
void holdsOnly(const QTemporaryDir &folder, QStringList names)
{
    QStringList found = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    found.sort();
    names.sort();
    QCOMPARE(found, names);
}

using Save = std::function<bool(const QString &path, QString *error)>;

} // namespace

Q_DECLARE_METATYPE(Save)

class FaultySavesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void batchSaves_data();
    void batchSaves();
    void windowSaves_data();
    void windowSaves();

private:
    QTemporaryDir m_inputs;
};

void FaultySavesTest::initTestCase()
{
    QVERIFY(m_inputs.isValid());
    QByteArray column = "U\r\n";
    for (int i = 0; i < 200; ++i)
        column += QByteArray::number(i) + ",5\r\n";
    writeTestFile(m_inputs.filePath("column.txt"), column);
    QImage picture(200, 20, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QVERIFY(picture.save(m_inputs.filePath("graph.bmp"), "BMP"));
}

void FaultySavesTest::batchSaves_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments"); // {IN} the input, {OUT} the old file
    QTest::addColumn<QString>("oldName");

    const QString system = QStringLiteral(TARVELO_SYSTEM_PROGRAM);
    const QString converter = QStringLiteral(TARVELO_CONVERTER_PROGRAM);
    const QString plotwright = QStringLiteral(PLOTWRIGHT_PROGRAM);
    QTest::newRow("column export") << system
        << QStringList{"--export", "{OUT}", "--column", "U", "--smoothing", "spline", "column.txt"} << "old.txt";
    QTest::newRow("data base") << converter << QStringList{"--to", "tsdb", "column.txt", "{OUT}"} << "old.tsdb";
    QTest::newRow("spreadsheet") << converter << QStringList{"--to", "xlsx", "column.txt", "{OUT}"} << "old.xlsx";
    QTest::newRow("curve of a formula") << plotwright
        << QStringList{"--formula", "sin x", "--from", "0", "--to", "100", "--step", "1", "--output", "{OUT}"}
        << "old.txt";
    QTest::newRow("digitized heights") << plotwright
        << QStringList{"--digitize", "graph.bmp", "--color", "000000", "--output", "{OUT}"} << "old.txt";
}

void FaultySavesTest::batchSaves()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, oldName);

    QTemporaryDir folder;
    const QString old = folder.filePath(oldName);
    writeTestFile(old, kOldBytes);
    for (QString &argument : arguments) {
        if (argument == QLatin1String("{OUT}"))
            argument = old;
        else if (argument.endsWith(QLatin1String(".txt")) || argument.endsWith(QLatin1String(".bmp")))
            argument = m_inputs.filePath(argument);
    }

    const ChildRun run = runChild(program, arguments, kLimit);
    const QString errors = QString::fromUtf8(run.standardError);
    QVERIFY2(run.exitedNormally, qPrintable(errors));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(errors.contains(old), qPrintable(errors));
    QCOMPARE(readAll(old), kOldBytes);
    holdsOnly(folder, {oldName});

    // Without the limit the same command writes the file: the failure above
    // was the write's.
    QCOMPARE(runChild(program, arguments).exitCode, 0);
    QVERIFY(readAll(old) != kOldBytes);
}

void FaultySavesTest::windowSaves_data()
{
    QTest::addColumn<Save>("save");
    QTest::addColumn<QString>("oldName");

    QTest::newRow("project") << Save([](const QString &path, QString *error) {
        Table table;
        for (size_t row = 0; row < 50; ++row)
            table.setCell(0, row, row == 0 ? std::string_view("U") : std::string_view("12,5"));
        return writeProjectFile(path, {table, {"0", "2", "0", "7"}, {}, {}}, error);
    }) << "old.tsp";

    // The store lives where QSettings is pointed; its file's name is fixed.
    QTest::newRow("settings") << Save([](const QString &path, QString *error) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QFileInfo(path).path());
        SettingsStore store;
        for (const char *name : {"Graph3D", "LegendOn", "PPLegend", "Languages", "FiveChartsLeft"})
            store.writeString(QLatin1String(name), QStringLiteral("a value long enough to pass the limit"));
        return store.commit(error);
    }) << "Tarvelo System.conf";

    for (const auto &[format, name] : {std::pair{PictureFormat::Bmp, "old.bmp"}, {PictureFormat::Png, "old.png"},
                                       {PictureFormat::Pdf, "old.pdf"}}) {
        const PictureFormat pictureFormat = format;
        QTest::addRow("picture %s", name) << Save([pictureFormat](const QString &path, QString *error) {
            QCustomPlot chart;
            chart.resize(300, 200);
            chart.addGraph()->setData({0, 1, 2}, {1, 3, 2});
            chart.replot();
            return saveChartsPicture({&chart}, path, pictureFormat, error);
        }) << name;
    }
}

void FaultySavesTest::windowSaves()
{
    QFETCH(Save, save);
    QFETCH(QString, oldName);

    QTemporaryDir folder;
    const QString old = folder.filePath(oldName);
    writeTestFile(old, kOldBytes);
    QString error;
    bool saved = true;
    {
        const FileSizeLimit limit(kLimit);
        saved = save(old, &error);
    }
    QVERIFY2(!saved, qPrintable(QStringLiteral("reported as saved; the file now holds %1 bytes").arg(readAll(old).size())));
    QVERIFY2(error.contains(old), qPrintable(error));
    QCOMPARE(readAll(old), kOldBytes);
    holdsOnly(folder, {oldName});
    QVERIFY2(save(old, &error), qPrintable(error));
}

QTEST_MAIN(FaultySavesTest)
#include "tst_faultysaves.moc"
