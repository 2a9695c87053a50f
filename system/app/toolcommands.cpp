/*
 * Carries out the commands that leave the main window: starting another program, opening the help
 * page, and printing, saving, exporting or copying what the current tab shows. The chart commands
 * share one path: take the tab's index, let pageHasChart() refuse a page without charts, then hand
 * the result of chartsOfPage() or the view's curves to the output functions. Those report failure
 * through an error text, which is shown over the main window. A cancelled file dialog gives an
 * empty path and ends the command silently.
 */
#include "toolcommands.h"

#include "chartoutput.h"
#include "dialogs.h"
#include "mainwindow.h"
#include "scheduleview.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <qcustomplot.h>

namespace {

const QString kBmpFilter = QStringLiteral("bitmap file(*.bmp)");
const QString kPngFilter = QStringLiteral("PNG picture (*.png)");
const QString kPdfFilter = QStringLiteral("PDF document (*.pdf)");
const QString kSvgFilter = QStringLiteral("SVG drawing (*.svg)");
const QString kDataBaseFilter = QStringLiteral("TARVELO system data base (*.tsdb)");

PictureFormat formatOfFilter(const QString &filter)
{
    // Filters are compared as whole strings, so the save dialog must be offered these same
    // constants. Bitmap is the fallback: an empty or unknown filter also ends there.
    if (filter == kPngFilter)
        return PictureFormat::Png;
    if (filter == kPdfFilter)
        return PictureFormat::Pdf;
    if (filter == kSvgFilter)
        return PictureFormat::Svg;
    return PictureFormat::Bmp;
}

} // namespace

ToolCommands::ToolCommands(MainWindow &window, const QString &programFolder)
    : m_window(window)
    , m_programFolder(programFolder)
{
}

void ToolCommands::startCompanion(const QString &program)
{
    const QString path = m_programFolder + QLatin1Char('/') + program;
    if (!QFileInfo::exists(path))
        return;
    // The started program is detached, so it goes on running after this local QProcess is
    // destroyed on return.
    QProcess process;
    process.setProgram(path);
    if (!process.startDetached())
        m_window.showError(QStringLiteral("Cannot start \"%1\". %2").arg(path, process.errorString()));
}

void ToolCommands::Converter1Click()
{
    startCompanion(QStringLiteral("TARVELO_converter"));
}

void ToolCommands::Plotwright1Click()
{
    startCompanion(QStringLiteral("Plotwright"));
}

void ToolCommands::HelpActionExecute()
{
    // The page follows the interface shown, read off the Schedule page's button.
    const QString page = helpPagePath(m_programFolder, m_window.scheduleView().constructButton()->text());
    if (!QFileInfo::exists(page))
        return;
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page)))
        m_window.showError(QStringLiteral("Cannot open the help page \"%1\".").arg(page));
}

QList<QCustomPlot *> ToolCommands::chartsOfPage(int page) const
{
    // Page 0 is the grid; the graph tabs follow it.
    const QList<GraphView *> views = m_window.views();
    // Tab 1 maps to views[0]. The lower bound also catches -1, which a tab widget gives as its
    // current index when it has no tab.
    if (page < 1 || page > views.size())
        return {};
    return views[page - 1]->pageCharts();
}

bool ToolCommands::pageHasChart(int page)
{
    // ExportCurvesActionExecute() indexes the views on the strength of this answer alone, so the
    // range has to agree with the number of graph tabs. chartsOfPage() checks its own bounds and
    // would return an empty list instead.
    if (page >= 1 && page <= 4)
        return true;
    m_window.dialogs().message(&m_window, QStringLiteral("This page has no chart."));
    return false;
}

void ToolCommands::PrintActionExecute()
{
    const int page = m_window.pageControl().currentIndex();
    if (!pageHasChart(page))
        return;
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        m_window.showError(QStringLiteral("Cannot print: no printer is installed."));
        return;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    QString error;
    // The Schedule chart keeps 5 % of the paper free on every side; the others fill it.
    if (!printCharts(chartsOfPage(page), printer, page == 1 ? 0.05 : 0.0, &error))
        m_window.showError(error);
}

void ToolCommands::SaveToBitmapActionExecute()
{
    const int page = m_window.pageControl().currentIndex();
    if (!pageHasChart(page))
        return;
    QString filter;
    // The name typed gets the page's name and the format's extension, so the
    // question about replacing a file is asked of the file written.
    const QString path = m_window.dialogs().saveTargetFileName(
        &m_window, m_window.state().DialogTitles.SaveDialog1,
        kBmpFilter + QStringLiteral(";;") + kPngFilter + QStringLiteral(";;") + kPdfFilter + QStringLiteral(";;")
            + kSvgFilter,
        [page](const QString &typed, const QString &chosenFilter) {
            // The name and the saved contents both take their format from formatOfFilter(), here
            // and in the save below, so the extension agrees with what is written.
            return pictureFileName(typed, page, formatOfFilter(chosenFilter));
        },
        &filter);
    if (path.isEmpty())
        return;
    QString error;
    if (!saveChartsPicture(chartsOfPage(page), path, formatOfFilter(filter), &error))
        m_window.showError(error);
}

void ToolCommands::ExportCurvesActionExecute()
{
    const int page = m_window.pageControl().currentIndex();
    if (!pageHasChart(page))
        return;
    // The curves are fetched before the dialog opens, so a page without any does not ask for a
    // file name first.
    const std::vector<ExportColumn> curves = m_window.views()[page - 1]->shownCurves();
    if (curves.empty()) {
        m_window.dialogs().message(&m_window, QStringLiteral("This page shows no curve."));
        return;
    }
    QString filter;
    const QString path = m_window.dialogs().saveFileName(&m_window, m_window.actions().ExportCurvesAction->toolTip(),
                                                         kDataBaseFilter, QStringLiteral("tsdb"), &filter);
    if (path.isEmpty())
        return;
    // A spline's 50 M points take seconds to write: beside the window. The
    // curves are the views' own results, which nothing changes meanwhile;
    // the save is atomic and runs to its end.
    QString error;
    // The work fills written and error by reference and both are read straight after runWork(), so
    // they must outlive the work. The message is shown only then, outside the work itself.
    bool written = false;
    m_window.runWork([&](WorkProgress &) { written = exportCurves(path, curves, &error); }, false);
    if (!written)
        m_window.showError(error);
}

void ToolCommands::CopyChartActionExecute()
{
    const int page = m_window.pageControl().currentIndex();
    if (!pageHasChart(page))
        return;
    QGuiApplication::clipboard()->setImage(chartsImage(chartsOfPage(page)));
}
