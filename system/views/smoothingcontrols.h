#pragma once
#include "smoothedcolumn.h"

#include <QList>
#include <QObject>
#include <utility>

class QCheckBox;
class QLabel;
class QRadioButton;
class UpDown;

// A tab's "Smoothing" choice and the controls that go with it: the radio
// buttons, the degree arrows with the label showing the degree (usable, and
// their labels black, only while the LSM is chosen) and, on the Schedule, the
// "Derivative" box (usable only with a smoothing, unticked without one). The
// tab builds the controls; this keeps them consistent and reads them into a
// request.
class SmoothingControls : public QObject
{
    Q_OBJECT
public:
    explicit SmoothingControls(QObject *parent);

    // Each choice is the radio button of one smoothing.
    void setChoices(QList<std::pair<Smoothing, QRadioButton *>> choices);
    // degreeShown shows the arrows' position; greyed are the labels that go
    // grey with the arrows (degreeShown among them).
    void setDegreeControls(UpDown *arrows, QLabel *degreeShown, QList<QLabel *> greyed);
    void setDerivativeBox(QCheckBox *derivative);

    Smoothing chosen() const;
    // Checks the smoothing's button; a smoothing the tab does not offer leaves the choice.
    void choose(Smoothing smoothing);
    int degree() const;
    // Clamps the degree to the arrows' range and shows it.
    void setDegree(long long degree);
    bool derivative() const;
    void setDerivative(bool on);

    // Unavailable while a construction runs; back as the choice allows after it.
    void setEnabled(bool enabled);

    SmoothingRequest request() const;

private:
    void applyChoice();

    QList<std::pair<Smoothing, QRadioButton *>> m_choices;
    UpDown *m_arrows = nullptr;
    QLabel *m_degreeShown = nullptr;
    QList<QLabel *> m_greyed;
    QCheckBox *m_derivative = nullptr;
    bool m_enabled = true;
};
