/*
 * Fills the about dialog: picture and text side by side, with an OK button below that closes it
 * through accept.
 */
#include "aboutbox.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("AboutBox");
    setWindowTitle("About");
    auto *picture = new QLabel;
    picture->setPixmap(QIcon(":/plotwright/about.svg").pixmap(96, 96));
    // QLabel recognises the markup and shows rich text, so a plain newline in the string would not
    // break the line.
    auto *text = new QLabel("<b style='font-size:14pt'>Plotwright</b><br>"
                            "Makes data series for TARVELO system<br>"
                            "from formulas, drawings and pictures of graphs.<br><br>"
                            "Version 1.0<br>The TARVELO developers");
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("OKButton");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addWidget(text, 1);
    // Given the dialog itself, this layout makes it the parent of the widgets added below, so they
    // are deleted with it.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
}
