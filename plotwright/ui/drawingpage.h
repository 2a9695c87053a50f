#pragma once
#include <QWidget>

class DrawingArea;
class QAction;
class Dialogs;

// The "Drawing" page: a curve drawn freehand with any mouse button, exported
// as the height of its topmost point per column.
class DrawingPage : public QWidget
{
    Q_OBJECT

public:
    explicit DrawingPage(Dialogs &dialogs, QWidget *parent = nullptr);

    void PaintBox1MouseDown(const QPoint &point);
    void PaintBox1MouseMove(const QPoint &point);
    void PaintBox1MouseUp();
    void save1Click();
    void ToolButton8Click();   // Clear

private:
    Dialogs &m_dialogs;
    QAction *save1;
    QAction *ToolButton8;
    DrawingArea *PaintBox1;
    bool PenDown = false;
};
