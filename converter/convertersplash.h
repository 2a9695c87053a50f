#pragma once
#include <QWidget>

// The picture shown while the converter starts: borderless, 837 x 269,
// centred on the screen. main() decides how long it stays.
class ConverterSplash : public QWidget
{
    Q_OBJECT
public:
    explicit ConverterSplash(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
