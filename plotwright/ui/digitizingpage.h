#pragma once
#include <QWidget>

class WorkIndicator;
class PictureView;
class QAction;
class QFrame;
class QScrollArea;
struct PlotwrightState;
class Dialogs;

// The "Digitizing" page: open a picture of a graph, pick the colour of its
// curve, choose the output file and trace the colour column by column.
class DigitizingPage : public QWidget
{
    Q_OBJECT

public:
    DigitizingPage(PlotwrightState &state, Dialogs &dialogs, QWidget *parent = nullptr);

    // Where long work shows its progress (none: it just runs).
    void setWorkIndicator(WorkIndicator *indicator) { m_workIndicator = indicator; }

    void ToolButton1Click();   // Open picture
    // Shows a picture file as "Open picture" does once it is chosen.
    void openPicture(const QString &path);
    void Image1MouseDown(const QPoint &pixel);
    void ToolButton3Click();   // Save as...
    void ToolButton4Click();   // Digitize
    void ToolButton9Click();   // Clear

private:
    void showSwatch(QRgb color);

    PlotwrightState &m_state;
    Dialogs &m_dialogs;
    QAction *ToolButton1;
    QAction *ToolButton3;
    QAction *ToolButton4;
    QAction *ToolButton9;
    QFrame *Panel1;
    PictureView *Image1;
    QScrollArea *m_scroll;
    WorkIndicator *m_workIndicator = nullptr;
};
