#pragma once
#include <QImage>
#include <QWidget>

// Shows a picture unscaled at its top left corner and reports a click on one
// of its pixels; a click beside a picture smaller than the view reports nothing.
class PictureView : public QWidget
{
    Q_OBJECT

public:
    explicit PictureView(QWidget *parent = nullptr);
    void setPicture(const QImage &picture);

signals:
    void pixelClicked(const QPoint &pixel);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QImage m_picture;
};
