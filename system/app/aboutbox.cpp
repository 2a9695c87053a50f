#include "aboutbox.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

AboutBox::AboutBox(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(348, 181);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("ProgramIcon"));
    picture->setPixmap(QIcon(QStringLiteral(":/icons/tarvelo.svg")).pixmap(128, 128));
    picture->setGeometry(8, 8, 128, 128);

    auto *product = new QLabel(QStringLiteral("TARVELO system"), this);
    product->setObjectName(QStringLiteral("ProductName"));
    QFont large = product->font();
    large.setPointSize(16);
    large.setBold(true);
    product->setFont(large);
    product->setGeometry(148, 12, 192, 32);

    auto *credits = new QLabel(QStringLiteral("Written by the TARVELO team.\n"
                                              "Web: tarvelo.example.org\n"
                                              "E-mail: team@tarvelo.example.org"),
                               this);
    credits->setObjectName(QStringLiteral("Comments"));
    credits->setGeometry(148, 52, 192, 72);
    credits->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    ok->setGeometry(137, 146, 75, 25);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
