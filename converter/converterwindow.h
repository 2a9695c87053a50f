#pragma once
#include "tableloader.h"

#include <QMainWindow>
#include <QString>
#include <functional>

class ConverterAboutBox;
struct Conversion;
class Dialogs;
class QAction;
class WorkIndicator;
class QComboBox;
class QTableView;
class QToolBar;
class TableModel;

// The converter's main window: a tool bar, a menu and the grid. It opens a
// workbook, data base, text or CSV file into the grid and writes the grid as
// a data base file, a workbook or a CSV file (either style); the work itself
// is in conversion.h. Every question and message goes through the Dialogs it
// is given.
class ConverterWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit ConverterWindow(Dialogs &dialogs, QWidget *parent = nullptr);

    // True once a file has been opened.
    bool dataLoaded() const { return m_dataLoaded; }
    // The file chosen in "Save as..." with the extension of the filter chosen
    // there, empty until then. "Convert" writes it, or the same name with the
    // other extension when the format list was changed since.
    const QString &targetFileName() const { return m_targetFileName; }
    ConverterAboutBox *aboutBox() const { return m_aboutBox; }

public slots:
    void FormCreate();
    void OpenActionExecute();
    // Opens a file into the grid as "Open data base" does once it is chosen:
    // with a kind's reader, or Unknown for the reader its content picks (a
    // file dropped on the window).
    void openFile(const QString &path, TableFileKind kind);
    void SaveActionExecute();
    void ConvertActionExecute();
    void ConvTSDBActionExecute();
    void ConvXLSActionExecute();
    void ConvCSVActionExecute();
    void Exit1Click();
    void Hidetoolbar1Click();
    void About1Click();

private:
    QAction *makeAction(const char *name, const QString &caption, const QString &hint, const char *icon,
                       void (ConverterWindow::*handler)());
    void buildMenus();
    // Runs a conversion beside the window, then reports it.
    void convertBeside(const std::function<Conversion()> &convert);
    void reportConversion(const Conversion &conversion);

    Dialogs &m_dialogs;
    TableModel *m_model;
    QTableView *m_grid;
    QToolBar *m_toolBar;
    QComboBox *m_format;
    QAction *m_openAction;
    QAction *m_saveAction;
    QAction *m_convertAction;
    QAction *m_convTsdbAction;
    QAction *m_convXlsAction;
    QAction *m_convCsvAction;
    QAction *m_hideToolbar;
    ConverterAboutBox *m_aboutBox;
    WorkIndicator *m_workIndicator;

    bool m_dataLoaded = false;
    QString m_targetFileName;
};
