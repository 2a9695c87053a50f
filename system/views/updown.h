#pragma once
#include <QWidget>

class QToolButton;

// A pair of up/down arrows holding a position in a range, with no text of
// its own: a separate label shows the number.
class UpDown : public QWidget
{
    Q_OBJECT
public:
    UpDown(int minimum, int maximum, int position, QWidget *parent = nullptr);

    int position() const { return m_position; }
    // Clamps to the range; emits nothing (only the arrows do).
    void setPosition(int position);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }

    // Presses an arrow as the mouse does: +1 or -1.
    void step(int delta);

signals:
    // The arrows were pressed; position() holds the new value.
    void arrowPressed();

private:
    int m_minimum;
    int m_maximum;
    int m_position;
};
