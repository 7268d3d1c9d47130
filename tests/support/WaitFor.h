#pragma once
// Waiting for a condition on a loaded machine: a generous deadline, checked
// often, never a fixed sleep that races the paced simulator.

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace rmk40::test {

inline constexpr std::chrono::milliseconds kGenerousDeadline {30000};

// Checks condition until it holds or the deadline passes; between the checks
// runs between (the window tests handle their events there) or sleeps, a
// little at first and up to 100 ms, so that a costly check (a request, a
// program run) does not load the machine while it waits long.
inline bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds deadline = kGenerousDeadline,
                    const std::function<void()>& between = {})
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    std::chrono::milliseconds pause {5};
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return condition();
        if (between)
            between();
        else
            std::this_thread::sleep_for(pause);
        pause = std::min(2 * pause, std::chrono::milliseconds(100));
    }
    return true;
}

}  // namespace rmk40::test
