/*
 * Paints a picture from the top left corner and reports presses on it; as nothing is scaled or
 * shifted, a widget position is also the pixel's position.
 */
#include "pictureview.h"

#include <QMouseEvent>
#include <QPainter>

PictureView::PictureView(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::CrossCursor);
}

void PictureView::setPicture(const QImage &picture)
{
    m_picture = picture;
    // Makes an enclosing scroll area scroll instead of shrinking the view.
    setMinimumSize(picture.size());
    update();
}

void PictureView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
    painter.drawImage(event->rect().topLeft(), m_picture, event->rect());
}

void PictureView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pixel = event->position().toPoint();
    if (m_picture.rect().contains(pixel))
        emit pixelClicked(pixel);
}
