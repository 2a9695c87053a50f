/*
 * Paints the start-up picture entirely in code. The constructor fixes the size and centres the
 * window on the primary screen; paintEvent() then works from back to front, with background and
 * frame, dashed axis, oscillation and text, so later strokes lie over earlier ones. Nothing is
 * kept between paints, so a repaint builds the whole picture again.
 */
#include "splashwindow.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <cmath>

SplashWindow::SplashWindow(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form2"));
    setFixedSize(831, 263);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void SplashWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(0xf7, 0xf9, 0xfc));
    painter.setPen(QPen(QColor(0x2f, 0x4f, 0x6f), 2));
    painter.drawRect(rect().adjusted(1, 1, -2, -2));

    // A damped oscillation across the picture, the kind of signal the suite studies.
    QPainterPath wave;
    const double mid = height() * 0.62;
    // t runs from 0 at x = 30 to just under 1 at x = 800, through three periods, while the swing
    // shrinks from 70 to about 3.5 pixels. The minus turns crests upwards, as y grows downwards:
    // at t = 1/12 the sine is 1 and y is about 163 - 54.5 = 108.5.
    for (int x = 30; x <= width() - 30; x += 2) {
        const double t = (x - 30) / double(width() - 60);
        const double y = mid - 70 * std::exp(-3 * t) * std::sin(t * 6 * M_PI);
        if (x == 30)
            wave.moveTo(x, y);
        else
            wave.lineTo(x, y);
    }
    painter.setPen(QPen(QColor(0x9a, 0xa9, 0xb8), 1, Qt::DashLine));
    painter.drawLine(30, int(mid), width() - 30, int(mid));
    painter.setPen(QPen(QColor(0xc0, 0x39, 0x2b), 3));
    painter.drawPath(wave);

    QFont title = font();
    title.setPointSize(34);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(0x2f, 0x4f, 0x6f));
    painter.drawText(QRect(40, 20, width() - 80, 70), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("\"TARVELO\" system"));
    QFont subtitle = font();
    subtitle.setPointSize(12);
    painter.setFont(subtitle);
    painter.drawText(QRect(44, 84, width() - 80, 24), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Measured time series: smoothing, derivatives, phase portraits"));
}
