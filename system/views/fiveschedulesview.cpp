#include "fiveschedulesview.h"

#include "chartstyle.h"
#include "windowlayout.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <qcustomplot.h>

FiveSchedulesView::FiveSchedulesView(ViewContext &context, QWidget *parent)
    : GraphView(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("TabSheet5"));
    const char *labelNames[5][2] = {{"Label6", "Label7"}, {"Label24", "Label25"}, {"Label26", "Label27"},
                                    {"Label28", "Label29"}, {"Label30", "Label31"}};
    for (int i = 0; i < 5; ++i) {
        m_columns[size_t(i)] = new QComboBox(this);
        m_columns[size_t(i)]->setObjectName(QStringLiteral("ComboBox%1").arg(5 + i));
        m_columns[size_t(i)]->setEditable(true);
        m_columns[size_t(i)]->setGeometry(4, 4 + 26 * i, 130, 22);
        m_charts[size_t(i)] = makeChart(this, QStringLiteral("Chart%1").arg(4 + i));
        m_charts[size_t(i)]->addGraph();
        m_charts[size_t(i)]->yAxis->setRange(-1.02, 1.02);
        m_nameLabels[size_t(i)] = new QLabel(this);
        m_nameLabels[size_t(i)]->setObjectName(QLatin1String(labelNames[i][0]));
        m_maxLabels[size_t(i)] = new QLabel(this);
        m_maxLabels[size_t(i)]->setObjectName(QLatin1String(labelNames[i][1]));
    }
    m_construct = new QPushButton(QStringLiteral("Construct"), this);
    m_construct->setObjectName(QStringLiteral("Button9"));
    m_construct->setGeometry(4, 140, 130, 25);
    m_construct->setEnabled(false);
    m_time = new QLabel(QStringLiteral("T= 0 s."), this);
    m_time->setObjectName(QStringLiteral("Label20"));
    m_time->setGeometry(4, 200, 130, 20);
}

void FiveSchedulesView::fillColumnLists(const QStringList &names)
{
    for (QComboBox *list : m_columns) {
        list->addItem(QString());
        list->addItems(names);
        list->setCurrentIndex(0);
    }
}

void FiveSchedulesView::clearColumnLists()
{
    for (QComboBox *list : m_columns)
        list->clear();
}

void FiveSchedulesView::layoutForTab(QSize tab)
{
    const FiveSchedulesLayout layout = fiveSchedulesLayout(tab, m_context.state.FiveChartsLeft);
    for (size_t i = 0; i < 5; ++i) {
        m_charts[i]->setGeometry(layout.charts[i]);
        m_nameLabels[i]->move(m_nameLabels[i]->x(), layout.firstLabelTops[i]);
        m_maxLabels[i]->move(m_maxLabels[i]->x(), layout.secondLabelTops[i]);
    }
}

void FiveSchedulesView::resizeEvent(QResizeEvent *event)
{
    GraphView::resizeEvent(event);
    layoutForTab(size());
}
