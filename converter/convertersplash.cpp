/*
 * Paints the start picture over a borderless window of fixed size, centred on the primary screen.
 */
#include "convertersplash.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QScreen>

ConverterSplash::ConverterSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    Q_INIT_RESOURCE(converter); // shown before the window, which loads them too
    setObjectName(QStringLiteral("Splash"));
    setFixedSize(837, 269);
    // Centring uses rect(), so the size must be set before this; without a screen the position is
    // left alone.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void ConverterSplash::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QIcon(QStringLiteral(":/converter/splash.svg")).paint(&painter, rect());
}
