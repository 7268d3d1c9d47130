#pragma once
// The writes a client asked to follow (SET TRACKING ON): each has an id,
// PENDING until the cabinet's poll thread carried it out, then SUCCESS or
// FAILED. The NUT server's thread adds and asks, the poll threads finish:
// every call is safe from any thread. Old entries go after a while, and
// there are never more than a bounded number of them.

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace rmk40::service {

enum class TrackedState { Pending, Success, Failed };

class NutTracking {
public:
    using Clock = std::chrono::steady_clock;

    std::string add();
    void finish(const std::string& id, bool success);
    // nullopt for an id that is not (or no longer) known.
    std::optional<TrackedState> state(const std::string& id) const;

private:
    struct Entry {
        TrackedState state;
        Clock::time_point added;
    };
    void dropOld(Clock::time_point now);

    mutable std::mutex mutex_;
    std::map<std::string, Entry> entries_;
};

}  // namespace rmk40::service
