#pragma once
#include "smoothedcolumn.h"

#include <QList>
#include <QObject>
#include <utility>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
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

    // Adds Savitzky-Golay and the smoothing spline to the tab's Smoothing
    // group, below its other choices from top on: their two buttons, then one
    // row of the chosen one's parameters (window and order arrows, or the
    // lambda field that takes "auto" or a number). The controls' names end
    // in the tab's number. Returns the height added to the group.
    //
    //     ( ) Savitzky-Golay
    //     ( ) Smoothing spline
    //     W [ 51 ] P [ 3 ]        or      λ [ auto ]
    int addLaterSmoothings(QGroupBox *group, int top, int tab);

    Smoothing chosen() const;
    // Checks the smoothing's button; a smoothing the tab does not offer leaves the choice.
    void choose(Smoothing smoothing);
    int degree() const;
    // Clamps the degree to the arrows' range and shows it.
    void setDegree(long long degree);
    bool derivative() const;
    void setDerivative(bool on);
    // The later smoothings' parameters, as the controls show them.
    SmoothingParameters parameters() const;
    void setParameters(const SmoothingParameters &parameters);

    // Unavailable while a construction runs; back as the choice allows after it.
    void setEnabled(bool enabled);

    SmoothingRequest request() const;

private:
    void addChoice(Smoothing smoothing, QRadioButton *button);
    void applyChoice();

    QList<std::pair<Smoothing, QRadioButton *>> m_choices;
    UpDown *m_arrows = nullptr;
    QLabel *m_degreeShown = nullptr;
    QList<QLabel *> m_greyed;
    QCheckBox *m_derivative = nullptr;
    QStackedWidget *m_parameterRow = nullptr; // empty, Savitzky-Golay's, the smoothing spline's
    QSpinBox *m_window = nullptr;
    QSpinBox *m_order = nullptr;
    QLineEdit *m_lambda = nullptr;
    bool m_enabled = true;
};
