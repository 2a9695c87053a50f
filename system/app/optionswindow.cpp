#include "optionswindow.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

OptionsWindow::OptionsWindow(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Options"));
    setFixedSize(399, 297);

    auto *general = new QGroupBox(QStringLiteral("General"), this);
    general->setObjectName(QStringLiteral("GroupBox8"));
    general->setGeometry(8, 8, 185, 120);
    m_languageGroup = new QGroupBox(QStringLiteral("Language"), general);
    m_languageGroup->setObjectName(QStringLiteral("GroupBox3"));
    m_languageGroup->setGeometry(8, 18, 169, 64);
    m_english = new QRadioButton(QStringLiteral("English"), m_languageGroup);
    m_english->setObjectName(QStringLiteral("RadioButton3"));
    m_english->setChecked(true);
    m_russian = new QRadioButton(QStringLiteral("Russian"), m_languageGroup);
    m_russian->setObjectName(QStringLiteral("RadioButton4"));
    auto *languages = new QVBoxLayout(m_languageGroup);
    languages->addWidget(m_english);
    languages->addWidget(m_russian);
}

void OptionsWindow::setLanguageGroupEnabled(bool enabled)
{
    m_languageGroup->setEnabled(enabled);
}
