#pragma once
#include <QDialog>

// The modal "About" box.
class AboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit AboutBox(QWidget *parent = nullptr);
};
