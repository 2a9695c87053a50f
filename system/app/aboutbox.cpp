/*
 * Builds the whole dialog in its constructor, at fixed pixel positions in a window that cannot be
 * resized. Each widget has the dialog as its parent and is deleted with it, and the OK button
 * closes it through accept().
 */
#include "aboutbox.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <utility>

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
    product->setGeometry(148, 12, 196, 32);

    // The credit lines and the two contact lines, one label each: the
    // language files replace them one by one.
    const std::pair<const char *, const char *> lines[] = {
        {"Label5", "Design: the TARVELO team"},
        {"Lab10", "Programming: the TARVELO team"},
        {"Label2", "Numerics: the TARVELO team"},
        {"Label1", "Testing: the TARVELO team"},
        {"Label3", "Web: tarvelo.example.org"},
        {"Label4", "E-mail: team@tarvelo.example.org"},
    };
    // Six rows of 15 pixels run from 50 to 140, just above the OK button at 146. A seventh would
    // end at 155 and overlap the button.
    int top = 50;
    for (const auto &[name, text] : lines) {
        auto *line = new QLabel(QString::fromUtf8(text), this);
        // The object name identifies the label for translation, so it must stay the same when the
        // text changes.
        line->setObjectName(QLatin1String(name));
        line->setGeometry(148, top, 196, 15);
        top += 15;
    }

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    // As the default button, OK also answers the Enter key.
    ok->setDefault(true);
    ok->setGeometry(137, 146, 75, 25);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
