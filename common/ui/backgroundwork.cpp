/*
 * Runs a work function on its own thread while a nested event loop keeps the window alive, and
 * shows the progress in a small widget. Both threads share one WorkProgress, which the indicator
 * polls by timer and cancels by button. A finished flag ends the loop, and the outcome is read
 * only after the join. begin() and end() belong in pairs on the window thread, because end()
 * restores the action states that begin() saved.
 */
#include "backgroundwork.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <exception>
#include <thread>

namespace {

constexpr int kPollIntervalMs = 50;
constexpr int kFinishedCheckMs = 2;
bool g_working = false; // only the window thread reads and writes it

} // namespace

WorkIndicator::WorkIndicator(QWidget *parent)
    : QWidget(parent)
    , m_bar(new QProgressBar(this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
    , m_showTimer(new QTimer(this))
    , m_pollTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("WorkIndicator"));
    m_cancel->setObjectName(QStringLiteral("WorkCancel"));
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    m_bar->setFixedWidth(160);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    hide();
    m_showTimer->setSingleShot(true);
    m_showTimer->setInterval(kShowAfterMs);
    m_pollTimer->setInterval(kPollIntervalMs);
    // Refreshes the bar before it appears, which could otherwise open on a value one poll old.
    connect(m_showTimer, &QTimer::timeout, this, [this] {
        update();
        show();
    });
    connect(m_pollTimer, &QTimer::timeout, this, &WorkIndicator::update);
    connect(m_cancel, &QPushButton::clicked, this, &WorkIndicator::cancel);
}

void WorkIndicator::serveWindow(QWidget *window, QList<QAction *> actions)
{
    m_window = window;
    m_actions = std::move(actions);
    window->installEventFilter(this);
}

bool WorkIndicator::eventFilter(QObject *watched, QEvent *event)
{
    // A close during work is only remembered, and end() carries it out. ignore() is needed besides
    // returning true: a close event starts out accepted, which Qt would take as leave to close.
    if (watched == m_window && event->type() == QEvent::Close && isWorking()) {
        m_closeAfterWork = true;
        cancel();
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void WorkIndicator::begin(WorkProgress &progress, bool cancellable)
{
    m_cancel->setVisible(cancellable);
    m_progress = &progress;
    // Holds one state per action in the order of m_actions, so that list must stay the same until
    // end() has used both.
    m_actionsEnabled.clear();
    for (QAction *action : m_actions) {
        m_actionsEnabled << action->isEnabled();
        action->setEnabled(false);
    }
    // cancel() leaves the button disabled, so each run enables it again.
    m_cancel->setEnabled(true);
    m_bar->setValue(0);
    m_showTimer->start();
    m_pollTimer->start();
    emit workStarted();
}

void WorkIndicator::end()
{
    m_progress = nullptr;
    // Work that ends within kShowAfterMs stops the timer before it fires, and the indicator never
    // flashes up.
    m_showTimer->stop();
    m_pollTimer->stop();
    hide();
    for (qsizetype i = 0; i < m_actions.size(); ++i)
        m_actions[i]->setEnabled(m_actionsEnabled[i]);
    emit workEnded();
    if (m_closeAfterWork) {
        m_closeAfterWork = false;
        // Queued rather than called, so that runInBackground() can restore the cursor and
        // g_working first. By then m_progress is null and the event filter lets the close through.
        QTimer::singleShot(0, m_window, &QWidget::close);
    }
}

void WorkIndicator::cancel()
{
    if (m_progress)
        m_progress->cancel();
    m_cancel->setEnabled(false);
}

void WorkIndicator::update()
{
    if (m_progress)
        m_bar->setValue(m_progress->permille());
}

bool runInBackground(const std::function<void(WorkProgress &)> &work, WorkIndicator *indicator, bool cancellable)
{
    WorkProgress progress;
    if (g_working) {
        work(progress);
        return true;
    }
    g_working = true;
    // The worker writes cancelled and failure, and this thread reads them only after join(), so
    // neither has to be atomic.
    bool cancelled = false;
    std::exception_ptr failure;
    std::atomic<bool> finished{false};
    QEventLoop loop;
    // The loop learns of the end through an atomic it looks at, not through
    // an event the worker posts: what the worker hands over is then ordered
    // by the atomic and the join alone, as a thread checker can see.
    QTimer finishedCheck;
    finishedCheck.setInterval(kFinishedCheckMs);
    QObject::connect(&finishedCheck, &QTimer::timeout, &loop, [&] {
        if (finished.load(std::memory_order_acquire))
            loop.quit();
    });
    // The indicator begins first, so that a Cancel as the work starts is seen by it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (indicator)
        indicator->begin(progress, cancellable);
    std::thread worker([&] {
        try {
            work(progress);
        } catch (const WorkProgress::Cancelled &) {
            cancelled = true;
        } catch (...) {
            // An exception leaving the thread's function would end the program, so it is carried
            // to the calling thread instead.
            failure = std::current_exception();
        }
        finished.store(true, std::memory_order_release);
    });
    // Work that ends before exec() is not missed: the timer repeats, and its first tick inside the
    // loop finds the flag set.
    finishedCheck.start();
    loop.exec();
    worker.join();
    if (indicator)
        indicator->end();
    QApplication::restoreOverrideCursor();
    // Reset before the rethrow; otherwise one failure would make every later call run on the
    // window thread.
    g_working = false;
    if (failure)
        std::rethrow_exception(failure);
    return !cancelled;
}
