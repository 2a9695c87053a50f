#pragma once
#include <QWidget>

// The borderless start-up picture, centred on the desktop.
class TForm2 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm2(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
