/*
 * Keeps the controls around a smoothing choice in step with the checked radio button and turns
 * what they show into a SmoothingRequest. A button going on runs applyChoice(), which works out
 * the state of the arrows, labels, parameter row and derivative box from chosen() and m_enabled
 * alone. setEnabled() and the calls that register dependent controls end there too. Controls a tab
 * does not register stay null and are passed over, so tabs can offer different sets.
 */
#include "smoothingcontrols.h"

#include "updown.h"

#include "numberformat.h"
#include "savgol.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <algorithm>
#include <limits>

namespace {

constexpr int kRowHeight = 18;
constexpr int kParameterRowHeight = 22;
const QString kAutomatic = QStringLiteral("auto");

QLabel *caption(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

SmoothingControls::SmoothingControls(QObject *parent)
    : QObject(parent)
{
}

// Only connects: a button checked beforehand affects the other controls at the next applyChoice(),
// which setDegreeControls() and setDerivativeBox() run. The first pair is also the fallback of
// chosen().
void SmoothingControls::setChoices(QList<std::pair<Smoothing, QRadioButton *>> choices)
{
    for (const auto &[smoothing, button] : choices)
        addChoice(smoothing, button);
}

void SmoothingControls::addChoice(Smoothing smoothing, QRadioButton *button)
{
    m_choices.append({smoothing, button});
    // Checking a choice from code (Redo, a project replay) applies it too.
    connect(button, &QRadioButton::toggled, this, [this](bool on) {
        // A switch toggles two buttons, one off and one on; acting on the latter alone applies it
        // once.
        if (on)
            applyChoice();
    });
}

void SmoothingControls::setDegreeControls(UpDown *arrows, QLabel *degreeShown, QList<QLabel *> greyed)
{
    m_arrows = arrows;
    m_degreeShown = degreeShown;
    m_greyed = std::move(greyed);
    // This covers presses; setDegree() writes the label itself.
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
    // With no button checked the first registered choice counts; with none registered there is no
    // smoothing.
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

// The clamp comes before the narrowing to int, so a huge number cannot wrap into the range: with
// arrows from 1 to 10, 4294967299 gives 10, where a plain cast would give 3. Without arrows the
// call does nothing.
void SmoothingControls::setDegree(long long degree)
{
    if (!m_arrows)
        return;
    m_arrows->setPosition(int(std::clamp<long long>(degree, m_arrows->minimum(), m_arrows->maximum())));
    m_degreeShown->setText(QString::number(m_arrows->position()));
}

int SmoothingControls::addLaterSmoothings(QGroupBox *group, int top, int tab)
{
    const QString number = QString::number(tab);
    // Qt makes radio buttons with the same parent exclusive, so the new ones must be children of
    // the group that holds the tab's other choices.
    auto *savgolButton = new QRadioButton(QStringLiteral("Savitzky\u2013Golay"), group);
    savgolButton->setObjectName(QStringLiteral("SavGolButton") + number);
    savgolButton->setGeometry(8, top, 118, kRowHeight - 1);
    auto *splineButton = new QRadioButton(QStringLiteral("Smoothing spline"), group);
    splineButton->setObjectName(QStringLiteral("SmoothingSplineButton") + number);
    splineButton->setGeometry(8, top + kRowHeight, 118, kRowHeight - 1);

    m_parameterRow = new QStackedWidget(group);
    m_parameterRow->setGeometry(4, top + 2 * kRowHeight, 122, kParameterRowHeight);
    // applyChoice() picks pages by index, so the order added here is fixed: 0 blank, 1 window and
    // order, 2 lambda.
    m_parameterRow->addWidget(new QWidget);

    auto *savgolRow = new QWidget;
    auto *savgolLayout = new QHBoxLayout(savgolRow);
    savgolLayout->setContentsMargins(4, 0, 0, 0);
    savgolLayout->setSpacing(2);
    m_window = new QSpinBox(savgolRow);
    m_window->setObjectName(QStringLiteral("SavGolWindow") + number);
    m_window->setRange(int(kSavGolMinWindow), int(kSavGolMaxWindow));
    m_window->setSingleStep(2); // windows are odd
    m_window->setValue(int(SmoothingParameters().window));
    m_window->setToolTip(QStringLiteral("Window: an odd number of samples"));
    m_order = new QSpinBox(savgolRow);
    m_order->setObjectName(QStringLiteral("SavGolOrder") + number);
    m_order->setRange(0, int(kSavGolMaxOrder));
    m_order->setValue(int(SmoothingParameters().order));
    m_order->setToolTip(QStringLiteral("Order of the polynomial"));
    savgolLayout->addWidget(caption(QStringLiteral("W"), QStringLiteral("SavGolWindowLabel") + number, savgolRow));
    savgolLayout->addWidget(m_window, 3);
    savgolLayout->addWidget(caption(QStringLiteral("P"), QStringLiteral("SavGolOrderLabel") + number, savgolRow));
    savgolLayout->addWidget(m_order, 2);
    m_parameterRow->addWidget(savgolRow);

    auto *splineRow = new QWidget;
    auto *splineLayout = new QHBoxLayout(splineRow);
    splineLayout->setContentsMargins(4, 0, 0, 0);
    splineLayout->setSpacing(2);
    m_lambda = new QLineEdit(kAutomatic, splineRow);
    m_lambda->setObjectName(QStringLiteral("SmoothingLambda") + number);
    m_lambda->setToolTip(QStringLiteral("\u03bb: \"auto\" (chosen by cross-validation) or a number"));
    splineLayout->addWidget(caption(QStringLiteral("\u03bb"), QStringLiteral("SmoothingLambdaLabel") + number, splineRow));
    splineLayout->addWidget(m_lambda);
    m_parameterRow->addWidget(splineRow);

    // Registered after the rows are built, because from here on a toggle switches the pages.
    addChoice(Smoothing::SavGol, savgolButton);
    addChoice(Smoothing::SmoothingSpline, splineButton);
    applyChoice();
    // Two button rows and the parameter row: 2 * 18 + 22 = 58. With top at 60 the buttons sit at
    // 60 and 78 and the row spans 96 to 118.
    return 2 * kRowHeight + kParameterRowHeight;
}

SmoothingParameters SmoothingControls::parameters() const
{
    SmoothingParameters parameters;
    parameters.degree = size_t(degree());
    // The window, order and lambda fields are created together, so one check covers all three;
    // without them those parameters keep their defaults.
    if (m_window) {
        parameters.window = size_t(m_window->value());
        parameters.order = size_t(m_order->value());
        const QString text = m_lambda->text().trimmed();
        // A text that is no number leaves a lambda the fit refuses with its message.
        if (text.compare(kAutomatic, Qt::CaseInsensitive) != 0)
            parameters.lambda = numberformat::parse(text).value_or(std::numeric_limits<double>::quiet_NaN());
    }
    return parameters;
}

// Leaves the degree out, which goes through setDegree(). The upper limits are applied as size_t,
// before the cast to int could wrap; the spin boxes raise values below their minimum. An unset
// lambda is shown as the word that parameters() reads back as unset.
void SmoothingControls::setParameters(const SmoothingParameters &parameters)
{
    if (!m_window)
        return;
    m_window->setValue(int(std::min<size_t>(parameters.window, kSavGolMaxWindow)));
    m_order->setValue(int(std::min<size_t>(parameters.order, kSavGolMaxOrder)));
    m_lambda->setText(parameters.lambda ? numberformat::format(*parameters.lambda) : kAutomatic);
}

bool SmoothingControls::derivative() const
{
    return m_derivative && m_derivative->isChecked();
}

// Ticks the box whatever the choice is; the next applyChoice() clears it if there is no smoothing.
void SmoothingControls::setDerivative(bool on)
{
    if (m_derivative)
        m_derivative->setChecked(on);
}

void SmoothingControls::setEnabled(bool enabled)
{
    // Remembered so that a choice made from code while disabled does not bring the arrows or the
    // derivative box back. Enabling again with the spline chosen frees the box but not the arrows.
    m_enabled = enabled;
    for (const auto &[smoothing, button] : m_choices)
        button->setEnabled(enabled);
    if (m_parameterRow)
        m_parameterRow->setEnabled(enabled);
    applyChoice();
}

// Depends on no earlier state except the derivative tick, so it can be run at any time and
// repeated.
void SmoothingControls::applyChoice()
{
    const Smoothing choice = chosen();
    const bool lsm = choice == Smoothing::Lsm;
    if (m_arrows)
        m_arrows->setEnabled(m_enabled && lsm);
    // The colour follows the choice, not m_enabled: with the LSM chosen the labels stay black
    // during a construction.
    for (QLabel *label : m_greyed) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, lsm ? QColor(0, 0, 0) : QColor(128, 128, 128));
        label->setPalette(palette);
    }
    if (m_parameterRow)
        m_parameterRow->setCurrentIndex(choice == Smoothing::SavGol ? 1 : choice == Smoothing::SmoothingSpline ? 2 : 0);
    if (m_derivative) {
        // The tick is dropped, not remembered: going back to a smoothing enables the box but
        // leaves it empty.
        if (choice == Smoothing::No)
            m_derivative->setChecked(false);
        m_derivative->setEnabled(m_enabled && choice != Smoothing::No);
    }
}

SmoothingRequest SmoothingControls::request() const
{
    SmoothingRequest request;
    request.smoothing = chosen();
    // Parameters the chosen smoothing does not use go along too; SmoothingShare ignores them when
    // it compares requests.
    request.parameters = parameters();
    request.derivative = derivative();
    return request;
}
