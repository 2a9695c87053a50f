// The title bars of the three programs as a desktop shows them. Qt may add to
// a window's title on its way to the window system (the application's display
// name, after a dash), so the programs run as they are started, on an X server
// of their own (Xvfb), and the title of each main window is read back from
// the server (_NET_WM_NAME, with xprop).
#include "testfiles.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>

namespace {

QString run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The server and the programs end with the test, however it ends.
void diesWithTheTest(QProcess &process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// The titles of the normal windows shown on the display (the splash windows
// and the hidden ones left out).
QStringList shownTitles(const QProcessEnvironment &display)
{
    QStringList titles;
    const QString tree = run(QStringLiteral(XWININFO_PROGRAM), {"-root", "-children"}, display);
    static const QRegularExpression windowId(QStringLiteral("^\\s+(0x[0-9a-f]+)"), QRegularExpression::MultilineOption);
    static const QRegularExpression name(QStringLiteral("_NET_WM_NAME\\(UTF8_STRING\\) = \"(.*)\"$"),
                                         QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch &id : windowId.globalMatch(tree)) {
        const QString window = id.captured(1);
        if (!run(QStringLiteral(XWININFO_PROGRAM), {"-id", window}, display).contains("Map State: IsViewable"))
            continue;
        const QString properties =
            run(QStringLiteral(XPROP_PROGRAM), {"-id", window, "_NET_WM_WINDOW_TYPE", "_NET_WM_NAME"}, display);
        if (!properties.contains(QLatin1String("= _NET_WM_WINDOW_TYPE_NORMAL")))
            continue;
        const QRegularExpressionMatch title = name.match(properties);
        if (title.hasMatch())
            titles.append(title.captured(1).replace(QLatin1String("\\\""), QLatin1String("\"")));
    }
    return titles;
}

} // namespace

class CaptionsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void mainWindowTitles_data();
    void mainWindowTitles();

private:
    QProcess m_server;
    QProcessEnvironment m_display;
    FixtureFolder m_folder;
};

void CaptionsTest::initTestCase()
{
    // -displayfd: the server picks a free display and writes its number once it takes clients.
    diesWithTheTest(m_server);
    m_server.start(QStringLiteral(XVFB_PROGRAM), {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    QVERIFY2(m_server.waitForStarted(), qPrintable(m_server.errorString()));
    QByteArray number;
    const QDeadlineTimer deadline(30000);
    while (!number.contains('\n') && m_server.waitForReadyRead(int(deadline.remainingTime())))
        number += m_server.readAllStandardOutput();
    QVERIFY2(number.contains('\n'), "Xvfb gave no display");
    m_display = QProcessEnvironment::systemEnvironment();
    m_display.insert("DISPLAY", ':' + QString::fromLatin1(number.trimmed()));
    m_display.insert("QT_QPA_PLATFORM", "xcb");
    m_display.insert("XDG_CONFIG_HOME", m_folder.filePath("config"));
    m_display.insert("XDG_RUNTIME_DIR", m_folder.path());
}

void CaptionsTest::cleanupTestCase()
{
    m_server.kill();
    m_server.waitForFinished();
}

void CaptionsTest::mainWindowTitles_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("title");

    const QString table = m_folder.writeDataBase("run 1.tsdb", {{"U", "1", "2"}});
    QTest::newRow("TARVELO_system") << TARVELO_SYSTEM_PROGRAM << QStringList() << "\"TARVELO\" system";
    QTest::newRow("TARVELO_system with a data base")
        << TARVELO_SYSTEM_PROGRAM << QStringList{table} << "\"TARVELO\" system - run 1.tsdb";
    QTest::newRow("TARVELO_converter") << TARVELO_CONVERTER_PROGRAM << QStringList() << "\"TARVELO\" Converter";
    QTest::newRow("Plotwright") << PLOTWRIGHT_PROGRAM << QStringList() << "Plotwright";
}

void CaptionsTest::mainWindowTitles()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, title);

    QProcess window;
    diesWithTheTest(window);
    window.setProcessEnvironment(m_display);
    window.start(program, arguments);
    QVERIFY2(window.waitForStarted(), qPrintable(window.errorString()));
    // The main window comes after the splash window's three seconds.
    QStringList titles;
    const QDeadlineTimer deadline(60000);
    while (titles.isEmpty() && !deadline.hasExpired() && window.state() == QProcess::Running) {
        QTest::qWait(200);
        titles = shownTitles(m_display);
    }
    window.kill();
    window.waitForFinished();
    QCOMPARE(titles, QStringList{title});
}

QTEST_GUILESS_MAIN(CaptionsTest)
#include "tst_captions.moc"
