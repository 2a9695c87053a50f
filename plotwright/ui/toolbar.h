/*
 * Gives the pages' tool bars one common look. A page creates its bar first, then appends buttons
 * and separators, which appear in the order of the calls; the bar has no parent until the page's
 * layout takes it.
 */
#pragma once
#include <QAction>
#include <QIcon>
#include <QToolBar>
#include <QToolButton>

// The pages' tool bars: 38 pixels high, 39-pixel buttons with a hint each.
inline QToolBar *makePageToolBar(const QString &name)
{
    auto *bar = new QToolBar;
    bar->setObjectName(name);
    bar->setFixedHeight(38);
    bar->setIconSize(QSize(24, 24));
    bar->setMovable(false);
    return bar;
}

inline QAction *addToolButton(QToolBar *bar, const QString &name, const QString &hint, const QString &icon)
{
    QAction *action = bar->addAction(QIcon(icon), hint);
    action->setObjectName(name);
    action->setToolTip(hint);
    // The width belongs to the button the bar made for the action.
    if (QWidget *button = bar->widgetForAction(action))
        button->setFixedWidth(39);
    return action;
}

inline void addToolSeparator(QToolBar *bar, const QString &name)
{
    bar->addSeparator()->setObjectName(name);
}
