#include "smoothingcontrols.h"

#include "updown.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <algorithm>

SmoothingControls::SmoothingControls(QObject *parent)
    : QObject(parent)
{
}

void SmoothingControls::setChoices(QList<std::pair<Smoothing, QRadioButton *>> choices)
{
    m_choices = std::move(choices);
    // Checking a choice from code (Redo, a project replay) applies it too.
    for (const auto &[smoothing, button] : m_choices) {
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                applyChoice();
        });
    }
}

void SmoothingControls::setDegreeControls(UpDown *arrows, QLabel *degreeShown, QList<QLabel *> greyed)
{
    m_arrows = arrows;
    m_degreeShown = degreeShown;
    m_greyed = std::move(greyed);
    connect(arrows, &UpDown::arrowPressed, this,
            [this] { m_degreeShown->setText(QString::number(m_arrows->position())); });
    applyChoice();
}

void SmoothingControls::setDerivativeBox(QCheckBox *derivative)
{
    m_derivative = derivative;
    applyChoice();
}

Smoothing SmoothingControls::chosen() const
{
    for (const auto &[smoothing, button] : m_choices) {
        if (button->isChecked())
            return smoothing;
    }
    return m_choices.isEmpty() ? Smoothing::No : m_choices.front().first;
}

void SmoothingControls::choose(Smoothing smoothing)
{
    for (const auto &[offered, button] : m_choices) {
        if (offered == smoothing)
            button->setChecked(true);
    }
}

int SmoothingControls::degree() const
{
    return m_arrows ? m_arrows->position() : 7;
}

void SmoothingControls::setDegree(long long degree)
{
    if (!m_arrows)
        return;
    m_arrows->setPosition(int(std::clamp<long long>(degree, m_arrows->minimum(), m_arrows->maximum())));
    m_degreeShown->setText(QString::number(m_arrows->position()));
}

bool SmoothingControls::derivative() const
{
    return m_derivative && m_derivative->isChecked();
}

void SmoothingControls::setDerivative(bool on)
{
    if (m_derivative)
        m_derivative->setChecked(on);
}

void SmoothingControls::setEnabled(bool enabled)
{
    m_enabled = enabled;
    for (const auto &[smoothing, button] : m_choices)
        button->setEnabled(enabled);
    applyChoice();
}

void SmoothingControls::applyChoice()
{
    const Smoothing choice = chosen();
    const bool lsm = choice == Smoothing::Lsm;
    if (m_arrows)
        m_arrows->setEnabled(m_enabled && lsm);
    for (QLabel *label : m_greyed) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, lsm ? QColor(0, 0, 0) : QColor(128, 128, 128));
        label->setPalette(palette);
    }
    if (m_derivative) {
        if (choice == Smoothing::No)
            m_derivative->setChecked(false);
        m_derivative->setEnabled(m_enabled && choice != Smoothing::No);
    }
}

SmoothingRequest SmoothingControls::request() const
{
    SmoothingRequest request;
    request.smoothing = chosen();
    request.degree = size_t(degree());
    request.derivative = derivative();
    return request;
}
