/*
 * Keeps the outcome of queued writes under random ids, in one map guarded by one mutex. add()
 * drops old entries and enters a new one as pending, finish() sets its result and state() reads
 * it.
 */
#include "service/NutTracking.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace rmk40::service {

namespace {

constexpr auto kKeep = std::chrono::minutes(10);
constexpr std::size_t kMaxEntries = 4096;

// A random version 4 UUID, as upsd's ids look.
std::string NewId()
{
    // The generator has no lock of its own; add(), its only caller, holds mutex_.
    static std::mt19937_64 random {std::random_device {}()};
    const std::uint64_t high = random(), low = random();
    char id[37];
    // 0x8000 with 14 random bits keeps the fourth group between 8000 and bfff. The 36 characters
    // and the final null fill id exactly.
    std::snprintf(id, sizeof id, "%08x-%04x-4%03x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0x0FFF),
                  static_cast<unsigned>(0x8000 | ((low >> 48) & 0x3FFF)),
                  static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
    return id;
}

}  // namespace

std::string NutTracking::add()
{
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    dropOld(now);
    std::string id = NewId();
    entries_[id] = {TrackedState::Pending, now};
    return id;
}

void NutTracking::finish(const std::string& id, bool success)
{
    std::lock_guard lock(mutex_);
    if (const auto found = entries_.find(id); found != entries_.end())
        found->second.state = success ? TrackedState::Success : TrackedState::Failed;
}

std::optional<TrackedState> NutTracking::state(const std::string& id) const
{
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(id);
    return found == entries_.end() ? std::nullopt : std::optional(found->second.state);
}

// The caller must hold mutex_. The loop stops at 4095 entries, so the one add() then inserts makes
// 4096 at most; the oldest goes first, even if still pending.
void NutTracking::dropOld(Clock::time_point now)
{
    std::erase_if(entries_, [&](const auto& entry) { return now - entry.second.added > kKeep; });
    while (entries_.size() >= kMaxEntries)
        entries_.erase(std::min_element(entries_.begin(), entries_.end(),
                                        [](const auto& a, const auto& b) { return a.second.added < b.second.added; }));
}

}  // namespace rmk40::service
