#pragma once
#include "graphview.h"
#include "viewcontext.h"

#include <array>

class QComboBox;
class QCustomPlot;
class QLabel;
class QPushButton;

// The "5 Schedules" tab: five columns side by side with one time read-out.
class FiveSchedulesView : public GraphView
{
    Q_OBJECT
public:
    explicit FiveSchedulesView(ViewContext &context, QWidget *parent = nullptr);

    QPushButton *constructButton() const override { return m_construct; }
    void fillColumnLists(const QStringList &names) override;
    void clearColumnLists() override;
    void layoutForTab(QSize tab) override;
    void abortAnimation() override {}

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ViewContext &m_context;
    std::array<QComboBox *, 5> m_columns{};
    std::array<QCustomPlot *, 5> m_charts{};
    std::array<QLabel *, 5> m_nameLabels{};
    std::array<QLabel *, 5> m_maxLabels{};
    QPushButton *m_construct = nullptr;
    QLabel *m_time = nullptr;
};
