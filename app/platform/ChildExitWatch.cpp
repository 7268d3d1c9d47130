/*
 * Learns of a child's end through a process descriptor or, where none can be had, a timer. Both
 * lead to Check, which reaps the child, reports once and deletes the watch, so a watch must be
 * created with new.
 */
#include "app/platform/ChildExitWatch.h"

#include "cabinet/ChildProcess.h"

#include <QSocketNotifier>
#include <QTimer>

#include <sys/wait.h>
#include <unistd.h>

#include <utility>

namespace rmk40 {

ChildExitWatch::ChildExitWatch(pid_t pid, Ended ended, QObject* parent)
    : QObject(parent), pid_(pid), ended_(std::move(ended)), pidFd_(cabinet::OpenChildFd(pid))
{
    // The descriptor becomes readable when the process ends.
    if (pidFd_ >= 0) {
        notifier_ = new QSocketNotifier(pidFd_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &ChildExitWatch::Check);
    } else {
        // Without a descriptor the child is asked for at a fixed interval.
        poll_ = new QTimer(this);
        poll_->setInterval(cabinet::kChildPollMs);
        connect(poll_, &QTimer::timeout, this, &ChildExitWatch::Check);
        poll_->start();
    }
}

ChildExitWatch::~ChildExitWatch()
{
    if (pidFd_ >= 0)
        ::close(pidFd_);
}

void ChildExitWatch::Check()
{
    const cabinet::ChildEnd end = cabinet::ReapChild(pid_);
    if (end.state == cabinet::ChildEnd::State::Running)
        return;
    // An ended child's descriptor stays readable and would call Check again before the deletion
    // takes effect.
    if (notifier_)
        notifier_->setEnabled(false);
    if (poll_)
        poll_->stop();
    // Gone without a status (reaped elsewhere) counts as a failure.
    const bool succeeded
        = end.state == cabinet::ChildEnd::State::Ended && WIFEXITED(end.waitStatus) && WEXITSTATUS(end.waitStatus) == 0;
    if (ended_)
        ended_(succeeded);
    // Deferred because Check runs inside a signal of the watch's own notifier or timer.
    deleteLater();
}

}  // namespace rmk40
