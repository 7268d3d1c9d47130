#pragma once
// Waiting for a condition on a loaded machine: a generous deadline, checked
// often, never a fixed sleep that races the paced simulator.

#include <chrono>
#include <functional>
#include <thread>

namespace rmk40::test {

inline constexpr std::chrono::milliseconds kGenerousDeadline {30000};

// Checks condition until it holds or the deadline passes; between the checks
// runs between (the window tests handle their events there) or sleeps a little.
inline bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds deadline = kGenerousDeadline,
                    const std::function<void()>& between = {})
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return condition();
        if (between)
            between();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace rmk40::test
