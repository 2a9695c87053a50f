#pragma once
#include "workprogress.h"

#include <QWidget>
#include <functional>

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

    // Follows progress until end(); Cancel cancels it.
    void begin(WorkProgress &progress);
    void end();
    bool isWorking() const { return m_progress != nullptr; }
    // What Cancel does: the work stops at its next chance.
    void cancel();

signals:
    void workStarted();
    void workEnded();

private:
    void update();

    WorkProgress *m_progress = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancel = nullptr;
    QTimer *m_showTimer = nullptr;
    QTimer *m_pollTimer = nullptr;
};

// Runs work on a worker thread while the calling (window) thread's event
// loop goes on, so the window repaints and answers; returns when the work has
// ended. Meanwhile the wait cursor shows, and the indicator (if any) its
// progress and Cancel. Returns true when the work finished, false when it was
// cancelled (it threw WorkProgress::Cancelled). Any other exception the work
// throws is thrown again here, on the caller's thread. Work asked for while
// other work runs runs at once on the calling thread, without a second
// indicator: nothing waits on a loop inside another's.
//
// The work must not touch widgets; what it reads must not change until it
// ends (the window makes what would change it unavailable meanwhile).
bool runInBackground(const std::function<void(WorkProgress &)> &work, WorkIndicator *indicator);
