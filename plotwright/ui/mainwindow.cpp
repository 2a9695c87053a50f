#include "mainwindow.h"

#include "aboutbox.h"
#include "backgroundwork.h"
#include "commandguard.h"
#include "creationpage.h"
#include "digitizingpage.h"
#include "drawingpage.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QStatusBar>
#include <QScreen>
#include <QTabWidget>

TForm1::TForm1(Dialogs &dialogs, QWidget *parent)
    : QMainWindow(parent)
    , m_dialogs(dialogs)
{
    FormCreate();
}

void TForm1::FormCreate()
{
    // The pictures live in this static library, so the program must pull them in.
    Q_INIT_RESOURCE(plotwright);
    setObjectName("Form1");
    setWindowTitle("Plotwright");
    setWindowIcon(QIcon(":/plotwright/about.svg"));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    m_pages = new QTabWidget;
    m_pages->setObjectName("PageControl1");
    m_drawing = new DrawingPage(m_dialogs);
    m_drawing->setObjectName("TabSheet1");
    m_digitizing = new DigitizingPage(m_state, m_dialogs);
    m_digitizing->setObjectName("TabSheet2");
    m_creation = new CreationPage(m_state, m_dialogs);
    m_creation->setObjectName("TabSheet3");
    // Long work shows its progress in the status bar; meanwhile the page's
    // own commands are unavailable, and closing the window waits for it.
    auto *indicator = new WorkIndicator;
    statusBar()->addPermanentWidget(indicator);
    indicator->serveWindow(this, {});
    m_digitizing->setWorkIndicator(indicator);
    m_creation->setWorkIndicator(indicator);
    m_pages->addTab(m_drawing, "Drawing");
    m_pages->addTab(m_digitizing, "Digitizing");
    m_pages->addTab(m_creation, "Creation");
    setCentralWidget(m_pages);

    QMenu *file = menuBar()->addMenu("&File");
    QAction *close = file->addAction("&Close", this, guardedSlot(m_dialogs, this, &TForm1::Close1Click));
    close->setObjectName("Close1");
    close->setShortcut(QKeySequence::Quit);
    QMenu *edit = menuBar()->addMenu("&Edit");
    QAction *clear = edit->addAction("C&lear", this, guardedSlot(m_dialogs, this, &TForm1::Clear1Click));
    clear->setObjectName("Clear1");
    QMenu *help = menuBar()->addMenu("&Help");
    QAction *about = help->addAction("&About", this, guardedSlot(m_dialogs, this, &TForm1::About1Click));
    about->setObjectName("About1");
    about->setShortcut(QKeySequence::HelpContents);

    m_about = new TAboutBox(this);

    // A client area of 754 x 465, centred; never smaller than 500 x 300.
    setMinimumSize(500, 300);
    resize(754, 465 + menuBar()->sizeHint().height());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TForm1::Close1Click()
{
    close();
}

// Works even while the page's own Clear button is disabled.
void TForm1::Clear1Click()
{
    if (m_pages->currentIndex() == 0)
        m_drawing->ToolButton8Click();
    else
        m_digitizing->ToolButton9Click();
}

void TForm1::About1Click()
{
    m_about->exec();
}
