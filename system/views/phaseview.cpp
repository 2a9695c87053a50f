#include "phaseview.h"

#include "chartstyle.h"
#include "windowlayout.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <qcustomplot.h>

PhaseView::PhaseView(ViewContext &context, QWidget *parent)
    : GraphView(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("TabSheet3"));
    m_column = new QComboBox(this);
    m_column->setObjectName(QStringLiteral("ComboBox2"));
    m_column->setEditable(true);
    m_column->setGeometry(4, 4, 130, 22);
    m_construct = new QPushButton(QStringLiteral("Construct"), this);
    m_construct->setObjectName(QStringLiteral("Button5"));
    m_construct->setGeometry(4, 120, 130, 25);
    m_construct->setEnabled(false);

    m_chart = makeChart(this, QStringLiteral("Chart2"));
    // Points keep the order added, so this is a QCPCurve: a QCPGraph would
    // sort them by x and draw a different figure.
    m_trajectory = new QCPCurve(m_chart->xAxis, m_chart->yAxis);
    m_trajectory->setObjectName(QStringLiteral("Series6"));
    m_trajectory->setPen(QPen(QColor(128, 0, 0)));
    m_chart->xAxis->setRange(-1.01, 1.01);
    m_chart->yAxis->setRange(-1.01, 1.01);
    m_timeChart = makeChart(this, QStringLiteral("Chart9"));
    m_timeChart->hide();

    m_derivativeName = new QLabel(m_chart);
    m_derivativeName->setObjectName(QStringLiteral("Label1"));
    m_curveName = new QLabel(m_chart);
    m_curveName->setObjectName(QStringLiteral("Label2"));
    m_redName = new QLabel(this);
    m_redName->setObjectName(QStringLiteral("Label32"));
    m_blueName = new QLabel(this);
    m_blueName->setObjectName(QStringLiteral("Label33"));
    m_properties = new QGroupBox(QStringLiteral("Properties"), this);
    m_properties->setObjectName(QStringLiteral("GroupBox10"));
    m_properties->hide();
}

void PhaseView::fillColumnLists(const QStringList &names)
{
    m_column->addItems(names);
    m_column->setCurrentIndex(0);
}

void PhaseView::clearColumnLists()
{
    m_column->clear();
}

void PhaseView::layoutForTab(QSize tab)
{
    const PortraitLayout layout = portraitLayout(tab, 139, m_timeChart->isVisible());
    m_chart->setGeometry(layout.chart);
    if (m_timeChart->isVisible())
        m_timeChart->setGeometry(0, tab.height() - layout.secondChartHeight, tab.width(), layout.secondChartHeight);
    m_redName->move(layout.legendLabelsLeft, m_redName->y());
    m_blueName->move(layout.legendLabelsLeft, m_blueName->y());
    m_properties->move(layout.propertiesLeft, m_properties->y());
    m_derivativeName->move(layout.verticalNameLeft, m_derivativeName->y());
    m_curveName->move(m_curveName->x(), layout.horizontalNameTop);
}

void PhaseView::clearPortrait()
{
    m_trajectory->data()->clear();
    m_trajectory->setName(QStringLiteral(" "));
    m_derivativeName->clear();
    m_curveName->clear();
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

void PhaseView::resizeEvent(QResizeEvent *event)
{
    GraphView::resizeEvent(event);
    layoutForTab(size());
}
