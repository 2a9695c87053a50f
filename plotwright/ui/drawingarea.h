#pragma once
#include <QImage>
#include <QWidget>

// The drawing surface. Strokes are drawn into a picture the size of the area,
// so covering, minimising or resizing the window never loses them; the
// picture grows with the area and keeps what was drawn.
class DrawingArea : public QWidget
{
    Q_OBJECT

public:
    explicit DrawingArea(QWidget *parent = nullptr);

    // What the area shows: its own size, the background where nothing is drawn.
    // Throws std::bad_alloc when there is no memory for the picture.
    QImage picture() const;
    void clear();
    void moveTo(const QPoint &point) { m_pen = point; }
    void lineTo(const QPoint &point);

    static constexpr QRgb kPenColor = 0xFFFF0000;   // pure red

signals:
    void pressed(const QPoint &point);
    void moved(const QPoint &point);
    void released();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage m_canvas;
    QPoint m_pen;
};
