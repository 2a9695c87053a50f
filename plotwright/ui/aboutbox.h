#pragma once
#include <QDialog>

// "Help", "About": the picture, the product name and the credits.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *parent = nullptr);
};
