#pragma once
#include "workprogress.h"

#include <QWidget>
#include <functional>

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The status bar's sign of long work: hidden at first, shown once the work
// has run for kShowAfterMs, with its progress and a Cancel button.
class WorkIndicator : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kShowAfterMs = 300;

    explicit WorkIndicator(QWidget *parent = nullptr);

    // Follows progress until end(); Cancel, shown for work that can stop
    // part way, cancels it.
    void begin(WorkProgress &progress, bool cancellable = true);
    void end();
    bool isWorking() const { return m_progress != nullptr; }
    // What Cancel does: the work stops at its next chance.
    void cancel();

    // The window this indicator serves: while work runs its actions are
    // unavailable (each comes back as it was), and closing it cancels the
    // work and closes it once the work has stopped.
    void serveWindow(QWidget *window, QList<QAction *> actions);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void workStarted();
    void workEnded();

private:
    void update();

    WorkProgress *m_progress = nullptr;
    QWidget *m_window = nullptr;
    QList<QAction *> m_actions;
    QList<bool> m_actionsEnabled;
    bool m_closeAfterWork = false;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancel = nullptr;
    QTimer *m_showTimer = nullptr;
    QTimer *m_pollTimer = nullptr;
};

// Runs work on a worker thread while the calling (window) thread's event
// loop goes on, so the window repaints and answers; returns when the work has
// ended. Meanwhile the wait cursor shows, and the indicator (if any) its
// progress and, for cancellable work, Cancel. Returns true when the work
// finished, false when it was cancelled (it threw WorkProgress::Cancelled). Any other exception the work
// throws is thrown again here, on the caller's thread. Work asked for while
// other work runs runs at once on the calling thread, without a second
// indicator: nothing waits on a loop inside another's.
//
// The work must not touch widgets; what it reads must not change until it
// ends (the window makes what would change it unavailable meanwhile).
bool runInBackground(const std::function<void(WorkProgress &)> &work, WorkIndicator *indicator,
                     bool cancellable = true);
