#pragma once
#include "plotwrightstate.h"

#include <QMainWindow>

class CreationPage;
class DigitizingPage;
class DrawingPage;
class QTabWidget;
class TAboutBox;
class Dialogs;

// Plotwright's main window: the pages "Drawing", "Digitizing" and "Creation"
// and the menus. Every question to the user goes through the dialogs given.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm1(Dialogs &dialogs, QWidget *parent = nullptr);

    void Close1Click();
    void Clear1Click();
    void About1Click();

private:
    void FormCreate();

    Dialogs &m_dialogs;
    PlotwrightState m_state;
    QTabWidget *m_pages = nullptr;
    DrawingPage *m_drawing = nullptr;
    DigitizingPage *m_digitizing = nullptr;
    CreationPage *m_creation = nullptr;
    TAboutBox *m_about = nullptr;
};
