#pragma once
#include <QList>
#include <QString>

class MainWindow;
class QCustomPlot;

// The main window's outward-facing commands: the companion programs, the
// help page, printing and saving the current page's chart as a picture.
class ToolCommands
{
public:
    ToolCommands(MainWindow &window, const QString &programFolder);

    void Converter1Click();
    void Plotwright1Click();
    void HelpActionExecute();
    void PrintActionExecute();
    void SaveToBitmapActionExecute();
    // The current tab's curves as a data base file, in their columns' units.
    void ExportCurvesActionExecute();
    // The current tab's charts as one picture on the clipboard.
    void CopyChartActionExecute();

    // The charts that stand for a page: one for the Schedule and the two
    // portraits, five for "5 Schedules", none for the data base.
    QList<QCustomPlot *> chartsOfPage(int page) const;

private:
    // Starts a companion from the program's folder; a missing file is silent.
    void startCompanion(const QString &program);
    // False, after saying so, on the data base page.
    bool pageHasChart(int page);

    MainWindow &m_window;
    QString m_programFolder;
};
