/*
 * Shows a frameless window of fixed size, centred in the primary screen's available area; each
 * repaint renders the icon at the window's size and fills the window with it.
 */
#include "splashwindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QIcon>

TForm2::TForm2(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName("Form2");
    setFixedSize(840, 270);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TForm2::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), QIcon(QStringLiteral(":/plotwright/splash.svg")).pixmap(size()));
}
