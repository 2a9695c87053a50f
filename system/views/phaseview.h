#pragma once
#include "graphview.h"
#include "viewcontext.h"

class QComboBox;
class QCPCurve;
class QCustomPlot;
class QGroupBox;
class QLabel;
class QPushButton;

// The "Phase portrait" tab: a smoothed column against its derivative.
class PhaseView : public GraphView
{
    Q_OBJECT
public:
    explicit PhaseView(ViewContext &context, QWidget *parent = nullptr);

    QPushButton *constructButton() const override { return m_construct; }
    void fillColumnLists(const QStringList &names) override;
    void clearColumnLists() override;
    void layoutForTab(QSize tab) override;
    void abortAnimation() override {}

    // Empties the portrait, its title and its axis names (a new table).
    void clearPortrait();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ViewContext &m_context;
    QComboBox *m_column = nullptr;
    QPushButton *m_construct = nullptr;
    QCustomPlot *m_chart = nullptr;
    QCustomPlot *m_timeChart = nullptr;
    QCPCurve *m_trajectory = nullptr;
    QLabel *m_derivativeName = nullptr;
    QLabel *m_curveName = nullptr;
    QLabel *m_redName = nullptr;
    QLabel *m_blueName = nullptr;
    QGroupBox *m_properties = nullptr;
};
