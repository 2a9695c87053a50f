// Every file the suite writes, written while the disk refuses the write (a
// file size limit, which stops the superuser too): the old file stays as it
// was byte for byte, no temporary file is left behind, the failure is told
// (standard error for the batch modes, a message naming the file for the
// writers behind the windows) and nothing is reported as done.
//
// And every save given a path that is not a regular file: a folder, a named
// pipe or a device is refused with a message naming it and stays as it was;
// a symbolic link is followed, its target replaced and the link kept.
#include "chartoutput.h"
#include "childprocess.h"
#include "database.h"
#include "filesizelimit.h"
#include "projectfile.h"
#include "spreadsheet.h"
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

#include <sys/stat.h>
#include <sys/sysmacros.h>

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

// A batch command line as a save: {OUT} is the path, {IN} an input of the
// test; the error is what the program wrote to standard error.
Save batchSave(const QString &program, const QStringList &arguments, const QString &input)
{
    return [=](const QString &path, QString *error) {
        QStringList filled = arguments;
        for (QString &argument : filled) {
            if (argument == QLatin1String("{OUT}"))
                argument = path;
            else if (argument == QLatin1String("{IN}"))
                argument = input;
        }
        const ChildRun run = runChild(program, filled);
        *error = QString::fromUtf8(run.standardError);
        return run.exitedNormally && run.exitCode == 0;
    };
}

// What stands at a path, without following a link.
enum class Kind { Missing, File, Folder, Pipe, Device, Link };

Kind kindAt(const QString &path)
{
    struct stat status{};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return Kind::Missing;
    if (S_ISLNK(status.st_mode))
        return Kind::Link;
    if (S_ISDIR(status.st_mode))
        return Kind::Folder;
    if (S_ISFIFO(status.st_mode))
        return Kind::Pipe;
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return Kind::Device;
    return Kind::File;
}

} // namespace

Q_DECLARE_METATYPE(Save)
Q_DECLARE_METATYPE(Kind)

class FaultySavesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void batchSaves_data();
    void batchSaves();
    void windowSaves_data();
    void windowSaves();
    void specialFilesAreNotReplaced_data();
    void specialFilesAreNotReplaced();
    void linksAreFollowed_data();
    void linksAreFollowed();

private:
    // Every save of the suite: the batch modes of the three programs and the
    // writers behind the windows' saves.
    void addEverySave();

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

void FaultySavesTest::addEverySave()
{
    QTest::addColumn<Save>("save");
    QTest::addColumn<QString>("suffix"); // of the names given, which the converter would otherwise add
    const QString system = QStringLiteral(TARVELO_SYSTEM_PROGRAM);
    const QString converter = QStringLiteral(TARVELO_CONVERTER_PROGRAM);
    const QString plotwright = QStringLiteral(PLOTWRIGHT_PROGRAM);
    const QString column = m_inputs.filePath("column.txt");
    const QString graph = m_inputs.filePath("graph.bmp");
    QTest::newRow("column export")
        << batchSave(system, {"--export", "{OUT}", "--column", "U", "--smoothing", "spline", "{IN}"}, column)
        << ".txt";
    QTest::newRow("converter: data base") << batchSave(converter, {"--to", "tsdb", "{IN}", "{OUT}"}, column)
                                          << ".tsdb";
    QTest::newRow("converter: workbook") << batchSave(converter, {"--to", "xlsx", "{IN}", "{OUT}"}, column)
                                         << ".xlsx";
    QTest::newRow("curve of a formula") << batchSave(plotwright,
        {"--formula", "sin x", "--from", "0", "--to", "100", "--step", "1", "--output", "{OUT}"}, column) << ".txt";
    QTest::newRow("digitized heights")
        << batchSave(plotwright, {"--digitize", "{IN}", "--color", "000000", "--output", "{OUT}"}, graph) << ".txt";

    Table table;
    table.setCell(0, 0, std::string_view("U"));
    table.setCell(0, 1, std::string_view("12,5"));
    QTest::newRow("data base") << Save([table](const QString &path, QString *error) {
        return SaveDataBase(table, path, error);
    }) << ".tsdb";
    QTest::newRow("workbook") << Save([table](const QString &path, QString *error) {
        return GridToExcel(table, path, error);
    }) << ".xlsx";
    QTest::newRow("project") << Save([table](const QString &path, QString *error) {
        return writeProjectFile(path, {table, {"0", "1", "0", "7"}, {}, {}}, error);
    }) << ".tsp";
    QTest::newRow("picture") << Save([](const QString &path, QString *error) {
        QCustomPlot chart;
        chart.resize(300, 200);
        chart.replot();
        return saveChartsPicture({&chart}, path, PictureFormat::Bmp, error);
    }) << ".bmp";
}

void FaultySavesTest::specialFilesAreNotReplaced_data()
{
    addEverySave();
}

void FaultySavesTest::specialFilesAreNotReplaced()
{
    QFETCH(Save, save);
    QFETCH(QString, suffix);

    QTemporaryDir folder;
    const QString pipe = folder.filePath("pipe" + suffix);
    const QString device = folder.filePath("device" + suffix);
    const QString subfolder = folder.filePath("folder" + suffix);
    const QString linkToPipe = folder.filePath("link to the pipe" + suffix);
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0666) == 0);
    QVERIFY(QDir(folder.path()).mkdir("folder" + suffix));
    QVERIFY(QFile::link(pipe, linkToPipe));
    // The null device's numbers; only the superuser may make a device node.
    const bool hasDevice = ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;

    const std::pair<QString, Kind> targets[] = {
        {pipe, Kind::Pipe}, {subfolder, Kind::Folder}, {linkToPipe, Kind::Link}, {device, Kind::Device}};
    for (const auto &[path, kind] : targets) {
        if (kind == Kind::Device && !hasDevice)
            continue;
        QString error;
        QVERIFY2(!save(path, &error), qPrintable(path + QStringLiteral(" was reported as saved")));
        QVERIFY2(error.contains(path), qPrintable(error));
        QCOMPARE(kindAt(path), kind);
    }
    QVERIFY2(hasDevice || ::geteuid() != 0, "the superuser could not make a device node");
    // Nothing was left beside them: no temporary file, no file of another name.
    QStringList made;
    for (const auto &[path, kind] : targets) {
        if (kind != Kind::Device || hasDevice)
            made.append(QFileInfo(path).fileName());
    }
    made.sort();
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                                           QDir::Name),
             made);
}

void FaultySavesTest::linksAreFollowed_data()
{
    addEverySave();
}

void FaultySavesTest::linksAreFollowed()
{
    QFETCH(Save, save);
    QFETCH(QString, suffix);

    QTemporaryDir folder;
    const QString target = folder.filePath("target" + suffix);
    const QString link = folder.filePath("link" + suffix);
    writeTestFile(target, kOldBytes);
    QVERIFY(QFile::link(target, link));
    QString error;
    QVERIFY2(save(link, &error), qPrintable(error));
    QCOMPARE(kindAt(link), Kind::Link);
    QCOMPARE(QFile::symLinkTarget(link), target);
    QVERIFY(readAll(target) != kOldBytes);
    QCOMPARE(readAll(link), readAll(target));
}

QTEST_MAIN(FaultySavesTest)
#include "tst_faultysaves.moc"
