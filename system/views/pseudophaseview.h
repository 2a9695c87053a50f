#pragma once
#include "graphview.h"
#include "viewcontext.h"

class QComboBox;
class QCPCurve;
class QCustomPlot;
class QPushButton;

// The "Pseudo-phase portait" tab: one smoothed column against another.
class PseudoPhaseView : public GraphView
{
    Q_OBJECT
public:
    explicit PseudoPhaseView(ViewContext &context, QWidget *parent = nullptr);

    QPushButton *constructButton() const override { return m_construct; }
    void fillColumnLists(const QStringList &names) override;
    void clearColumnLists() override;
    void layoutForTab(QSize tab) override;
    void abortAnimation() override {}

    // Empties the portrait and its title (a new table).
    void clearPortrait();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ViewContext &m_context;
    QComboBox *m_xColumn = nullptr;
    QComboBox *m_yColumn = nullptr;
    QPushButton *m_construct = nullptr;
    QCustomPlot *m_chart = nullptr;
    QCustomPlot *m_timeChart = nullptr;
    QCPCurve *m_trajectory = nullptr;
};
