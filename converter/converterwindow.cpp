/*
 * Opens a table file into a grid, asks for a target name and format, and converts the grid's table
 * into that file. Menu and tool bar commands are actions whose handlers run through a guard, while
 * reading and writing go through runInBackground. The actions' enabled state holds the order of
 * steps: a successful open enables "Save as...", a name accepted there enables "Convert", and a
 * later open that is not cancelled turns "Convert" off again. The format list, the save dialog's
 * filters and the Format values share one order, so a single index serves all three.
 */
#include "converterwindow.h"

#include "backgroundwork.h"
#include "commandguard.h"
#include "converteraboutbox.h"
#include "conversion.h"
#include "dialogs.h"
#include "filedrop.h"
#include "tableloader.h"
#include "tablemodel.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <algorithm>

namespace {

// The dialogs' filters, in the order the handlers count them.
const QString kOpenFilter = QStringLiteral("All supported files (*.tsdb *.txt *.csv *.tsv *.xls *.xlsx *.ods);;"
                                           "Excel files (*.xls *.xlsx *.ods);;TARVELO system data base (*.tsdb);;"
                                           "Txt files (*.txt);;CSV files (*.csv *.tsv)");
const QString kSaveFilter = QStringLiteral("TARVELO system data base (*.tsdb);;Excel files (*.xlsx);;"
                                           "CSV, semicolon and decimal comma (*.csv);;"
                                           "CSV, comma and decimal point (*.csv)");
// The reader that each filter of kOpenFilter picks, in the same order;
// "All supported files" leaves it to the file (openByContent).
constexpr TableFileKind kOpenFilterKinds[] = {TableFileKind::Unknown, TableFileKind::Spreadsheet,
                                              TableFileKind::DataBase, TableFileKind::Text,
                                              TableFileKind::Delimited};
// The items of the format list, in the order of kSaveFilter's filters.
enum Format { DataBaseFormat, WorkbookFormat, CsvCommaFormat, CsvPointFormat };

// Applies the naming rule of a format to a typed name: "out.tsdb" with WorkbookFormat gives
// "out.xlsx". The default branch takes DataBaseFormat and also -1, the index of a list with no
// current item.
QString targetNameFor(int format, const QString &name)
{
    switch (format) {
    case WorkbookFormat:
        return workbookTargetName(name);
    case CsvCommaFormat:
    case CsvPointFormat:
        return delimitedTargetName(name);
    default:
        return dataBaseTargetName(name);
    }
}

// The position of the selected filter in a ";;" list, or -1 when it is not there, so callers must
// test the sign before using it as an index. "Txt files (*.txt)" in kOpenFilter gives 3, which is
// TableFileKind::Text in kOpenFilterKinds.
int filterIndex(const QString &filters, const QString &selected)
{
    return int(filters.split(QStringLiteral(";;")).indexOf(selected));
}

// Empty cells held up to the last one, so that the grid shows them all.
Table emptyGrid(size_t columns, size_t rows)
{
    Table table;
    // Both sizes must be at least 1: they are unsigned, and 0 - 1 would wrap round to the largest
    // value.
    table.setCell(columns - 1, rows - 1, std::string_view());
    return table;
}

} // namespace

ConverterWindow::ConverterWindow(Dialogs &dialogs, QWidget *parent)
    : QMainWindow(parent)
    , m_dialogs(dialogs)
    , m_model(new TableModel(this))
    , m_grid(new QTableView(this))
    , m_toolBar(new QToolBar(this))
    , m_format(new QComboBox(this))
{
    // A file dropped on the window becomes the file to convert.
    new FileDrop(this, m_dialogs, [this](const QString &path) { openFile(path, TableFileKind::Unknown); });
    Q_INIT_RESOURCE(converter); // the pictures live in this static library
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("\"TARVELO\" Converter"));
    setWindowIcon(QIcon(QStringLiteral(":/converter/icons/converter.svg")));
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    // The actions are made before the tool bar, the menus and the work indicator, which all take
    // these pointers further down.
    m_openAction = makeAction("OpenAction", QStringLiteral("Open data base"), QStringLiteral("Open data base"), "open",
                             &ConverterWindow::OpenActionExecute);
    m_saveAction = makeAction("SaveAction", QStringLiteral("Save as..."), QStringLiteral("Save as..."), "save",
                             &ConverterWindow::SaveActionExecute);
    m_convertAction = makeAction("ConvertAction", QStringLiteral("Convert"), QStringLiteral("Convert"), "convert",
                                &ConverterWindow::ConvertActionExecute);
    m_convertAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+C")));
    // The three actions for single formats are put on no menu or tool bar here;
    // ConvertActionExecute triggers the one that fits the format list.
    m_convTsdbAction = makeAction("ConvTSDBAction", QStringLiteral("Convert To *.tsdb"), QString(), nullptr,
                                 &ConverterWindow::ConvTSDBActionExecute);
    m_convXlsAction = makeAction("ConvXLSAction", QStringLiteral("Convert To *.xls"), QString(), nullptr,
                                &ConverterWindow::ConvXLSActionExecute);
    m_convCsvAction = makeAction("ConvCSVAction", QStringLiteral("Convert To *.csv"), QString(), nullptr,
                                &ConverterWindow::ConvCSVActionExecute);
    // "Save as..." waits for a table and "Convert" for a target name; openFile and
    // SaveActionExecute enable them.
    m_saveAction->setEnabled(false);
    m_convertAction->setEnabled(false);

    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setFixedHeight(23);
    m_format->setObjectName(QStringLiteral("ComboBox1"));
    // The items must stay in the order of Format, because the current index is compared with its
    // values and set from the save dialog's filter.
    m_format->addItems({QStringLiteral("tsdb"), QStringLiteral("xls, xlsx"), QStringLiteral("csv 1,5"),
                        QStringLiteral("csv 1.5")});
    m_format->setItemData(CsvCommaFormat, QStringLiteral("CSV, semicolon and decimal comma"), Qt::ToolTipRole);
    m_format->setItemData(CsvPointFormat, QStringLiteral("CSV, comma and decimal point"), Qt::ToolTipRole);
    // 67 pixels in Tahoma; wider when the font that stands in for it needs
    // more room for "xls, xlsx".
    m_format->setFixedWidth(std::max(67, m_format->sizeHint().width()));
    m_toolBar->addAction(m_openAction);
    m_toolBar->addAction(m_saveAction);
    m_toolBar->addSeparator();
    m_toolBar->addWidget(m_format);
    m_toolBar->addAction(m_convertAction);
    addToolBar(m_toolBar);

    m_grid->setObjectName(QStringLiteral("StringGrid1"));
    m_grid->setModel(m_model);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setDefaultSectionSize(64);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setCentralWidget(m_grid);

    buildMenus();
    m_workIndicator = new WorkIndicator;
    statusBar()->addPermanentWidget(m_workIndicator);
    m_workIndicator->serveWindow(this, {m_openAction, m_saveAction, m_convertAction, m_convTsdbAction,
                                        m_convXlsAction, m_convCsvAction});
    // Made once as a child of the window, which deletes it; About1Click shows this same box each
    // time.
    m_aboutBox = new ConverterAboutBox(this);
    FormCreate();

    // 295 is the height without the menu bar, whose own height depends on the font and style and
    // is added here.
    resize(489, 295 + menuBar()->sizeHint().height());
    // Comes after resize(), since rect() must already have the final size for the window to be
    // centred.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Makes an action owned by the window and connects it to handler through guardedSlot. An empty
// hint leaves the tool tip that Qt derives from the caption, and a null icon leaves the action
// without a picture. icon is the bare name of an .svg in the resources: "open" becomes
// ":/converter/icons/open.svg".
QAction *ConverterWindow::makeAction(const char *name, const QString &caption, const QString &hint, const char *icon,
                                    void (ConverterWindow::*handler)())
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    if (!hint.isEmpty())
        action->setToolTip(hint);
    if (icon)
        action->setIcon(QIcon(QStringLiteral(":/converter/icons/%1.svg").arg(QLatin1String(icon))));
    connect(action, &QAction::triggered, this, guardedSlot(m_dialogs, this, handler));
    return action;
}

void ConverterWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    file->addAction(m_openAction);
    file->addAction(m_saveAction);
    file->addSeparator();
    QAction *exit = makeAction("Exit1", QStringLiteral("E&xit"), QString(), "exit", &ConverterWindow::Exit1Click);
    exit->setShortcut(QKeySequence(QStringLiteral("Alt+F4")));
    file->addAction(exit);

    QMenu *tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("Tools1"));
    tools->addAction(m_convertAction);

    QMenu *service = menuBar()->addMenu(QStringLiteral("&Service"));
    service->setObjectName(QStringLiteral("Service1"));
    m_hideToolbar = makeAction("Hidetoolbar1", QStringLiteral("&Hide toolbar"), QString(), nullptr,
                              &ConverterWindow::Hidetoolbar1Click);
    m_hideToolbar->setCheckable(true);
    service->addAction(m_hideToolbar);

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    help->addAction(makeAction("About1", QStringLiteral("&About"), QString(), "about", &ConverterWindow::About1Click));
}

void ConverterWindow::FormCreate()
{
    // The grid starts with 5 x 5 empty cells that do not count as loaded data.
    m_dataLoaded = false;
    m_model->setTable(emptyGrid(5, 5));
}

void ConverterWindow::OpenActionExecute()
{
    QString selectedFilter;
    const QString path = m_dialogs.openFileName(this, QStringLiteral("Open data base"), kOpenFilter, &selectedFilter);
    if (path.isEmpty())
        return;
    const int filter = filterIndex(kOpenFilter, selectedFilter);
    // -1 means the dialog named no known filter; the file then decides, as it does for "All
    // supported files" at index 0.
    openFile(path, filter >= 0 ? kOpenFilterKinds[filter] : TableFileKind::Unknown);
}

void ConverterWindow::openFile(const QString &path, TableFileKind kind)
{
    // A kind chosen decides the reader, whatever the extension; otherwise
    // the file's content does.
    QString error;
    QString info;
    std::optional<Table> table;
    // The work fills table, error and info by reference, so they must outlive it and are read only
    // after runInBackground has returned.
    const bool done = runInBackground(
        [&](WorkProgress &progress) {
            table = kind != TableFileKind::Unknown ? loadTable(path, kind, &error, &info)
                                                   : openByContent(path, &error, &info);
            progress.checkCancelled(); // a table read while the user cancelled is dropped
        },
        m_workIndicator);
    if (!done)
        return; // cancelled: the window stays as it was
    // The target name was chosen for the previous table, so "Convert" waits for a new "Save
    // as...". This happens for a file that cannot be read too, but not for a cancelled read, which
    // returned above. Before the first load there is nothing to turn off.
    if (m_dataLoaded)
        m_convertAction->setEnabled(false);
    m_model->setTable(Table()); // one empty cell, also when the file cannot be read
    if (!table) {
        m_dialogs.error(this, error);
        return;
    }
    // The table is moved, not copied, so the local one must not be used after this.
    m_model->setTable(std::move(*table));
    m_dataLoaded = true;
    m_saveAction->setEnabled(true);
    // What a CSV's reader skipped (lines before the header) stays in sight
    // until the next open.
    statusBar()->showMessage(QString(info).replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

void ConverterWindow::SaveActionExecute()
{
    // The filter chosen in this dialog decides the extension (a dialog that
    // names none leaves it to the format list), and the question before
    // replacing a file names the file that "Convert" writes.
    const auto targetName = [this](const QString &typed, const QString &filter) {
        // The filter's index is also a Format value, so it goes straight to targetNameFor: the
        // third filter has index 2, CsvCommaFormat, and "out" becomes "out.csv".
        const int index = filterIndex(kSaveFilter, filter);
        return targetNameFor(index >= 0 ? index : m_format->currentIndex(), typed);
    };
    QString selectedFilter;
    const QString name = m_dialogs.saveTargetFileName(this, QStringLiteral("Save as..."), kSaveFilter, targetName,
                                                      &selectedFilter);
    if (name.isEmpty())
        return;
    // The conversions apply the naming rules to this name again. A name that already fits its
    // format comes out the same, but if another format is then picked in the list the extension
    // follows it: "out.tsdb" converted as a workbook is written as "out.xlsx".
    m_targetFileName = name;
    const int index = filterIndex(kSaveFilter, selectedFilter);
    // Brings the format list in line with the dialog, because ConvertActionExecute looks at the
    // list and not at the name's extension.
    if (index >= 0)
        m_format->setCurrentIndex(index);
    m_convertAction->setEnabled(true);
}

void ConverterWindow::ConvertActionExecute()
{
    // Both CSV formats share one action, which reads the list again to find the style. trigger()
    // takes each choice through that action's own guarded connection.
    switch (m_format->currentIndex()) {
    case WorkbookFormat:
        m_convXlsAction->trigger();
        break;
    case CsvCommaFormat:
    case CsvPointFormat:
        m_convCsvAction->trigger();
        break;
    default:
        m_convTsdbAction->trigger();
        break;
    }
}

void ConverterWindow::ConvTSDBActionExecute()
{
    // The name stays empty until "Save as..." has been accepted once. "Convert" is disabled until
    // then, but this action is not, so it tests for itself.
    if (m_targetFileName.isEmpty())
        return;
    // The work reads the model's table and the target name through this, so neither may change
    // until it has ended.
    convertBeside([this] { return convertToDataBase(m_model->table(), m_targetFileName); });
}

void ConverterWindow::ConvXLSActionExecute()
{
    if (m_targetFileName.isEmpty())
        return;
    convertBeside([this] { return convertToWorkbook(m_model->table(), m_targetFileName); });
}

void ConverterWindow::ConvCSVActionExecute()
{
    if (m_targetFileName.isEmpty())
        return;
    // The style is read from the list before the work starts and captured by value, because
    // widgets may be used only on the window's thread. Any index other than CsvPointFormat gives
    // the decimal comma.
    const delimited::CsvStyle style = m_format->currentIndex() == CsvPointFormat ? delimited::CsvStyle::DecimalPoint
                                                                                 : delimited::CsvStyle::DecimalComma;
    convertBeside([this, style] { return convertToDelimited(m_model->table(), m_targetFileName, style); });
}

// Runs one of the three conversions in the background and then reports its outcome. The callers
// differ only in the function they pass, which returns its failure as text in the Conversion.
void ConverterWindow::convertBeside(const std::function<Conversion()> &convert)
{
    // A conversion is written whole or not at all, so it runs to its end and
    // Cancel is not offered.
    std::optional<Conversion> conversion;
    runInBackground([&](WorkProgress &) { conversion = convert(); }, m_workIndicator, false);
    // Needs the work to have stored its result: work ended by Cancelled would leave the optional
    // empty, which is one more reason not to offer Cancel.
    reportConversion(*conversion);
}

void ConverterWindow::reportConversion(const Conversion &conversion)
{
    if (conversion.ok())
        m_dialogs.message(this, completedMessage(conversion));
    else
        m_dialogs.error(this, conversion.error);
}

void ConverterWindow::Exit1Click()
{
    close();
}

void ConverterWindow::Hidetoolbar1Click()
{
    // Qt flips a checkable action's state before it emits triggered, so isChecked() is already the
    // new state here: checked means hidden.
    m_toolBar->setVisible(!m_hideToolbar->isChecked());
}

void ConverterWindow::About1Click()
{
    // exec() returns when the box is closed, and the box is only hidden then, ready for the next
    // call.
    m_aboutBox->exec();
}
