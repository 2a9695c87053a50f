#pragma once
#include <QList>
#include <QWidget>

class WorkIndicator;
class QCPGraph;
class QCustomPlot;
class QLineEdit;
class QProgressBar;
class QPushButton;
struct ReadoutLine;
struct PlotwrightState;
class Dialogs;

// The "Creation" page: y = f(x) over an interval with a step, drawn and saved
// as the main program's one-column text file.
class CreationPage : public QWidget
{
    Q_OBJECT

public:
    CreationPage(PlotwrightState &state, Dialogs &dialogs, QWidget *parent = nullptr);

    // Where long work shows its progress and Cancel (none: it just runs).
    void setWorkIndicator(WorkIndicator *indicator) { m_workIndicator = indicator; }

    void Button1Click();   // Construct
    void Button2Click();   // Clear
    void Button3Click();   // Save as...

private:
    void panChart(QMouseEvent *event);
    // What the read-out shows for the mouse at x.
    QList<ReadoutLine> readout(double x) const;

    PlotwrightState &m_state;
    Dialogs &m_dialogs;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QLineEdit *Edit4;
    QLineEdit *Edit5;
    QProgressBar *Gauge1;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;
    QCustomPlot *Chart1;
    QCPGraph *Series1;
    QPoint m_panFrom;
    bool m_panning = false;
    WorkIndicator *m_workIndicator = nullptr;
};
