#include "pseudophaseview.h"

#include "chartstyle.h"
#include "windowlayout.h"

#include <QComboBox>
#include <QPushButton>
#include <qcustomplot.h>

PseudoPhaseView::PseudoPhaseView(ViewContext &context, QWidget *parent)
    : GraphView(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("TabSheet4"));
    m_xColumn = new QComboBox(this);
    m_xColumn->setObjectName(QStringLiteral("ComboBox3"));
    m_xColumn->setEditable(true);
    m_xColumn->setGeometry(4, 4, 130, 22);
    m_yColumn = new QComboBox(this);
    m_yColumn->setObjectName(QStringLiteral("ComboBox4"));
    m_yColumn->setEditable(true);
    m_yColumn->setGeometry(4, 30, 130, 22);
    m_construct = new QPushButton(QStringLiteral("Construct"), this);
    m_construct->setObjectName(QStringLiteral("Button6"));
    m_construct->setGeometry(4, 140, 130, 25);
    m_construct->setEnabled(false);

    m_chart = makeChart(this, QStringLiteral("Chart3"));
    m_trajectory = new QCPCurve(m_chart->xAxis, m_chart->yAxis);
    m_trajectory->setPen(QPen(QColor(128, 0, 0)));
    m_chart->xAxis->setRange(-1.01, 1.01);
    m_chart->yAxis->setRange(-1.01, 1.01);
    m_timeChart = makeChart(this, QStringLiteral("Chart10"));
    m_timeChart->hide();
}

void PseudoPhaseView::fillColumnLists(const QStringList &names)
{
    for (QComboBox *list : {m_xColumn, m_yColumn}) {
        list->addItems(names);
        list->setCurrentIndex(0);
    }
}

void PseudoPhaseView::clearColumnLists()
{
    m_xColumn->clear();
    m_yColumn->clear();
}

void PseudoPhaseView::layoutForTab(QSize tab)
{
    const PortraitLayout layout = portraitLayout(tab, 139, m_timeChart->isVisible());
    m_chart->setGeometry(layout.chart);
    if (m_timeChart->isVisible())
        m_timeChart->setGeometry(0, tab.height() - layout.secondChartHeight, tab.width(), layout.secondChartHeight);
}

void PseudoPhaseView::clearPortrait()
{
    m_trajectory->data()->clear();
    m_trajectory->setName(QStringLiteral(" "));
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

void PseudoPhaseView::resizeEvent(QResizeEvent *event)
{
    GraphView::resizeEvent(event);
    layoutForTab(size());
}
