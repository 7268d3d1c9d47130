#include "app/platform/ChildExitWatch.h"

#include <QSocketNotifier>
#include <QTimer>

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

namespace rmk40 {

namespace {

// Kernels without process file descriptors get asked this often instead.
constexpr int kPollMs = 200;

int OpenPidFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

}  // namespace

ChildExitWatch::ChildExitWatch(pid_t pid, Ended ended, QObject* parent)
    : QObject(parent), pid_(pid), ended_(std::move(ended)), pidFd_(OpenPidFd(pid))
{
    // The descriptor becomes readable when the process ends.
    if (pidFd_ >= 0) {
        notifier_ = new QSocketNotifier(pidFd_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &ChildExitWatch::Check);
    } else {
        poll_ = new QTimer(this);
        poll_->setInterval(kPollMs);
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
    int status = 0;
    const pid_t reaped = ::waitpid(pid_, &status, WNOHANG);
    if (reaped == 0)
        return;  // still running
    if (notifier_)
        notifier_->setEnabled(false);
    if (poll_)
        poll_->stop();
    // Gone without a status (reaped elsewhere) counts as a failure.
    const bool succeeded = reaped == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (ended_)
        ended_(succeeded);
    deleteLater();
}

}  // namespace rmk40
