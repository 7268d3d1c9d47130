#pragma once

#include <QObject>

#include <functional>
#include <sys/types.h>

class QSocketNotifier;
class QTimer;

namespace rmk40 {

// Waits, without blocking the window thread, for a child process of ours to
// end, reaps it and tells whether it ended with exit status 0. The process
// keeps running if the monitor ends first.
class ChildExitWatch final : public QObject {
    Q_OBJECT

public:
    using Ended = std::function<void(bool succeeded)>;

    ChildExitWatch(pid_t pid, Ended ended, QObject* parent);
    ~ChildExitWatch() override;

private:
    void Check();

    pid_t pid_;
    Ended ended_;
    int pidFd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* poll_ = nullptr;
};

}  // namespace rmk40
