/*
 * Turns a picture of a graph into a file of column heights through a chain of commands, where each
 * step enables the next. Opening a picture, by dialog or by drop, stores it in the shared state
 * and enables the file choice; choosing a file enables tracing. Tracing reads the picture, the
 * colour and the file name back from that state, then resets the page. A click on the picture sets
 * the colour; until the first one the state's initial colour applies.
 */
#include "digitizingpage.h"

#include "backgroundwork.h"
#include "commandguard.h"
#include "filedrop.h"
#include "pictureview.h"
#include "picturetrace.h"
#include "plotwrightstate.h"
#include "toolbar.h"
#include "dialogs.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

// The widgets start without a parent. The tool bar takes the swatch, the scroll area takes the
// picture view, and the layout puts bar and scroll area under the page, which then deletes them
// all.
DigitizingPage::DigitizingPage(PlotwrightState &state, Dialogs &dialogs, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_dialogs(dialogs)
    , Panel1(new QFrame)
    , Image1(new PictureView)
    , m_scroll(new QScrollArea)
{
    // A picture dropped on the page is opened as "Open picture" opens one.
    new FileDrop(this, m_dialogs, [this](const QString &path) { openPicture(path); });
    QToolBar *bar = makePageToolBar("ToolBar1");
    ToolButton1 = addToolButton(bar, "ToolButton1", "Open picture", ":/plotwright/open.svg");
    ToolButton3 = addToolButton(bar, "ToolButton3", "Save as...", ":/plotwright/save.svg");
    addToolSeparator(bar, "ToolButton2");
    ToolButton4 = addToolButton(bar, "ToolButton4", "Digitize", ":/plotwright/digitize.svg");
    addToolSeparator(bar, "ToolButton5");
    ToolButton9 = addToolButton(bar, "ToolButton9", "Clear", ":/plotwright/clear.svg");
    Panel1->setObjectName("Panel1");
    Panel1->setToolTip("Graph color");
    Panel1->setFixedSize(38, 38);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setAutoFillBackground(true);
    // Inside a tool bar a widget fills with the bar's Button colour unless it
    // names its own role, and the swatch would stay grey whatever was picked.
    Panel1->setBackgroundRole(QPalette::Window);
    bar->addWidget(Panel1);
    showSwatch(qRgb(255, 255, 255));
    // These three wait for a picture: openPicture enables saving and clearing, and only a chosen
    // output file enables tracing.
    ToolButton3->setEnabled(false);
    ToolButton4->setEnabled(false);
    ToolButton9->setEnabled(false);

    // The picture sits at the top left, unscaled; a larger one scrolls.
    Image1->setObjectName("Image1");
    m_scroll->setWidget(Image1);
    // The view is stretched to fill the area when the picture is smaller. A larger picture still
    // scrolls, because setPicture makes its size the view's minimum.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_scroll, 1);
    // Takes up the free height while the scroll area is hidden, so the tool bar stays at the top.
    // Once shown, the scroll area has the larger stretch factor and gets the space.
    layout->addStretch();

    connect(ToolButton1, &QAction::triggered, this, guardedSlot(m_dialogs, this, &DigitizingPage::ToolButton1Click));
    connect(ToolButton3, &QAction::triggered, this, guardedSlot(m_dialogs, this, &DigitizingPage::ToolButton3Click));
    connect(ToolButton4, &QAction::triggered, this, guardedSlot(m_dialogs, this, &DigitizingPage::ToolButton4Click));
    connect(ToolButton9, &QAction::triggered, this, guardedSlot(m_dialogs, this, &DigitizingPage::ToolButton9Click));
    connect(Image1, &PictureView::pixelClicked, this, guardedSlot(m_dialogs, this, &DigitizingPage::Image1MouseDown));
}

// Changes only the swatch on screen; the colour used for tracing is the one in the shared state.
// The palette is copied first so that its other colours are kept.
void DigitizingPage::showSwatch(QRgb color)
{
    QPalette palette = Panel1->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(color));
    Panel1->setPalette(palette);
}

void DigitizingPage::ToolButton1Click()
{
    // PNG is lossless, so the curve's colour survives exactly as in a bitmap.
    const QString path = m_dialogs.openFileName(
        this, "Open picture", "All supported files (*.bmp *.png);;Bitmap file (*.bmp);;PNG picture (*.png)", nullptr);
    if (path.isEmpty())
        return;
    openPicture(path);
}

void DigitizingPage::openPicture(const QString &path)
{
    QString error;
    std::optional<QImage> picture = plotwright::loadPicture(path, &error);
    // A failed load returns before anything is replaced, so an earlier picture stays open and
    // usable.
    if (!picture) {
        m_dialogs.error(this, error);
        return;
    }
    // The state and the view must get the same picture: the view checks clicks against its own
    // copy, and Image1MouseDown then reads that pixel from the state's one.
    m_state.WorkBitmap = std::move(*picture);
    Image1->setPicture(m_state.WorkBitmap);
    ToolButton3->setEnabled(true);
    m_scroll->show();
    ToolButton9->setEnabled(true);
    m_dialogs.message(this,
                      "Choose the color that will be adopted for the color chart(click the mouse on the color)");
}

void DigitizingPage::Image1MouseDown(const QPoint &pixel)
{
    // The alpha byte is forced to opaque, so a pixel 0x80102030 is stored as 0xFF102030, the same
    // form as an ordinary qRgb value.
    m_state.GraphColor = m_state.WorkBitmap.pixel(pixel) | 0xFF000000u;
    showSwatch(m_state.GraphColor);
}

void DigitizingPage::ToolButton3Click()
{
    const QString path = m_dialogs.saveFileName(this, "Save as...", "TXT (*.txt)", "txt", nullptr);
    if (path.isEmpty())
        return;
    // Only the name is kept here; nothing is written until "Digitize".
    m_state.DigitizeFileName = path;
    ToolButton4->setEnabled(true);
}

void DigitizingPage::ToolButton4Click()
{
    // The name doubles as the sign that an output file was chosen, so a call without one does
    // nothing.
    if (m_state.DigitizeFileName.isEmpty())
        return;
    QString error;
    // Traced and saved beside the window, to its end: the file is written
    // whole or not at all.
    bool saved = false;
    const QImage &picture = m_state.WorkBitmap;
    const QRgb colour = m_state.GraphColor;
    const QString file = m_state.DigitizeFileName;
    // The work captures the locals by reference, and saved and error are read right after the
    // call, so it must not return before the work has ended.
    runInBackground(
        [&](WorkProgress &) { saved = plotwright::saveHeights(file, plotwright::traceColumns(picture, colour), &error); },
        m_workIndicator, false);
    if (!saved) {
        // The page keeps its state, so another file can be chosen.
        m_dialogs.error(this, error);
        return;
    }
    // A finished file is forgotten at once, so the next trace needs a new choice and cannot write
    // over this one unasked.
    m_state.DigitizeFileName.clear();
    m_dialogs.message(this, "Ready");
    ToolButton3->setEnabled(false);
    ToolButton4->setEnabled(false);
    ToolButton9Click();
    // Clearing does not touch its own button, so it is switched off separately.
    ToolButton9->setEnabled(false);
}

// Also reached from the main window's Clear command, so it has to work with no picture open; every
// step can be repeated without effect. The picture is hidden but not released here.
void DigitizingPage::ToolButton9Click()
{
    m_scroll->hide();
    ToolButton3->setEnabled(false);
    ToolButton4->setEnabled(false);
    m_state.DigitizeFileName.clear();
    showSwatch(qRgb(255, 255, 255));
}
