#pragma once
#include <QDialog>

// The converter's About box: its picture, name, authors and contacts, and an
// "OK" button that closes it.
class ConverterAboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit ConverterAboutBox(QWidget *parent = nullptr);
};
