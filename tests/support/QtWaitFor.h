#pragma once
// WaitFor for the window tests: Qt's events are handled while waiting.

#include "tests/support/WaitFor.h"

#include <QCoreApplication>
#include <QThread>

namespace rmk40::test {

inline bool WaitWithEvents(const std::function<bool()>& condition,
                           std::chrono::milliseconds deadline = kGenerousDeadline)
{
    return WaitFor(condition, deadline, [] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    });
}

}  // namespace rmk40::test
