/*
 * Builds the whole About box in its constructor: the picture on the left, the product name and a
 * column of text lines beside it, and a centred "OK" button below that accepts the dialog.
 */
#include "converteraboutbox.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

ConverterAboutBox::ConverterAboutBox(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("ProgramIcon"));
    picture->setPixmap(QIcon(QStringLiteral(":/converter/icons/converter.svg")).pixmap(112, 112));
    picture->setAlignment(Qt::AlignTop);

    auto *text = new QVBoxLayout;
    auto *product = new QLabel(QStringLiteral("\"TARVELO\"  Converter"), this);
    product->setObjectName(QStringLiteral("ProductName"));
    // Starts from the label's own font, so that only the size and weight change and the family
    // stays the dialog's.
    QFont large = product->font();
    large.setPointSize(13);
    large.setBold(true);
    product->setFont(large);
    text->addWidget(product);
    text->addSpacing(6);
    const std::pair<const char *, const char *> lines[] = {
        {"Authors", "Authors: the TARVELO team"},
        {"Programming", "Programming: the TARVELO team"},
        {"Web", "Web: tarvelo.example.org"},
        {"EMail", "E-mail: team@tarvelo.example.org"},
    };
    // The first string of a pair names the label object, the second is the text shown.
    for (const auto &[name, line] : lines) {
        auto *label = new QLabel(QString::fromUtf8(line), this);
        label->setObjectName(QLatin1String(name));
        text->addWidget(label);
    }
    // Takes up spare height below the lines, so they stay together at the top, level with the
    // picture.
    text->addStretch();

    auto *content = new QHBoxLayout;
    content->addWidget(picture);
    content->addSpacing(12);
    content->addLayout(text);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    buttons->setCenterButtons(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(content);
    layout->addWidget(buttons);
    // Keeps the dialog at the size its contents ask for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
