#include "converteraboutbox.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <utility>

ConverterAboutBox::ConverterAboutBox(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(360, 190);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("ProgramIcon"));
    picture->setPixmap(QIcon(QStringLiteral(":/converter/icons/converter.svg")).pixmap(112, 112));
    picture->setGeometry(12, 14, 112, 112);

    auto *product = new QLabel(QStringLiteral("\"TARVELO\"  Converter"), this);
    product->setObjectName(QStringLiteral("ProductName"));
    QFont large = product->font();
    large.setPointSize(14);
    large.setBold(true);
    product->setFont(large);
    product->setGeometry(136, 12, 220, 30);

    const std::pair<const char *, const char *> lines[] = {
        {"Authors", "Authors: the TARVELO team"},
        {"Programming", "Programming: the TARVELO team"},
        {"Web", "Web: tarvelo.example.org"},
        {"EMail", "E-mail: team@tarvelo.example.org"},
    };
    int top = 52;
    for (const auto &[name, text] : lines) {
        auto *line = new QLabel(QString::fromUtf8(text), this);
        line->setObjectName(QLatin1String(name));
        line->setGeometry(136, top, 220, 17);
        top += 19;
    }

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    ok->setGeometry(142, 150, 75, 25);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
