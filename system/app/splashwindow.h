#pragma once
#include <QWidget>

// The borderless start-up picture (831 x 263), centred on the desktop.
class SplashWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SplashWindow(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
