/*
 * Collects freehand strokes and exports them as one height per pixel column. The drawing area
 * reports presses, moves and releases, and the page answers them with its move and line calls
 * while PenDown is set. Saving traces the area's picture for the pen colour and, once the file is
 * written, clears the page for the next curve.
 */
#include "drawingpage.h"

#include "commandguard.h"
#include "drawingarea.h"
#include "picturetrace.h"
#include "toolbar.h"
#include "dialogs.h"

#include <QVBoxLayout>

DrawingPage::DrawingPage(Dialogs &dialogs, QWidget *parent)
    : QWidget(parent)
    , m_dialogs(dialogs)
    , PaintBox1(new DrawingArea)
{
    QToolBar *bar = makePageToolBar("ToolBar2");
    save1 = addToolButton(bar, "save1", "Save as...", ":/plotwright/save.svg");
    addToolSeparator(bar, "ToolButton7");
    ToolButton8 = addToolButton(bar, "ToolButton8", "Clear", ":/plotwright/clear.svg");
    save1->setEnabled(false);
    ToolButton8->setEnabled(false);
    PaintBox1->setObjectName("PaintBox1");
    PaintBox1->setCursor(Qt::CrossCursor);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(PaintBox1, 1);

    connect(save1, &QAction::triggered, this, guardedSlot(m_dialogs, this, &DrawingPage::save1Click));
    connect(ToolButton8, &QAction::triggered, this, guardedSlot(m_dialogs, this, &DrawingPage::ToolButton8Click));
    connect(PaintBox1, &DrawingArea::pressed, this, guardedSlot(m_dialogs, this, &DrawingPage::PaintBox1MouseDown));
    connect(PaintBox1, &DrawingArea::moved, this, guardedSlot(m_dialogs, this, &DrawingPage::PaintBox1MouseMove));
    connect(PaintBox1, &DrawingArea::released, this, guardedSlot(m_dialogs, this, &DrawingPage::PaintBox1MouseUp));
}

// Saving is unavailable during a stroke and comes back on release. Moving the pen first keeps the
// new stroke from being joined to the end of the last one.
void DrawingPage::PaintBox1MouseDown(const QPoint &point)
{
    save1->setEnabled(false);
    PenDown = true;
    PaintBox1->moveTo(point);
}

void DrawingPage::PaintBox1MouseMove(const QPoint &point)
{
    // Moves count only between a press and a release.
    if (PenDown)
        PaintBox1->lineTo(point);
}

void DrawingPage::PaintBox1MouseUp()
{
    PenDown = false;
    save1->setEnabled(true);
    ToolButton8->setEnabled(true);
}

void DrawingPage::save1Click()
{
    const QString path = m_dialogs.saveFileName(this, "Save", "TXT (*.txt)", "txt", nullptr);
    if (path.isEmpty())
        return;
    QString error;
    // The strokes are drawn without antialiasing, so an exact match with the pen colour finds
    // them. picture() can throw std::bad_alloc, which leaves this method before the file is
    // touched.
    const std::vector<int> heights = plotwright::traceColumns(PaintBox1->picture(), DrawingArea::kPenColor);
    if (!plotwright::saveHeights(path, heights, &error)) {
        // The drawing stays, so another file can be chosen.
        m_dialogs.error(this, error);
        return;
    }
    save1->setEnabled(false);
    m_dialogs.message(this, "Ready");
    // The drawing is cleared only after a successful save, and both buttons end up disabled.
    ToolButton8Click();
}

void DrawingPage::ToolButton8Click()
{
    PaintBox1->clear();
    save1->setEnabled(false);
    ToolButton8->setEnabled(false);
}
