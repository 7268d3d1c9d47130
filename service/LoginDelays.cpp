/*
 * Counts failed logins per address and turns the count into a delay, clearing out old addresses on
 * each failure.
 */
#include "service/LoginDelays.h"

#include <algorithm>

namespace rmk40::service {

namespace {

constexpr auto kForget = std::chrono::minutes(15);
// Addresses remembered at most: the oldest go first.
constexpr std::size_t kMaxAddresses = 4096;

}  // namespace

std::chrono::milliseconds LoginDelays::failed(const std::string& address, Clock::time_point now)
{
    std::erase_if(failures_, [&](const auto& entry) { return now - entry.second.last > kForget; });
    if (failures_.size() >= kMaxAddresses && !failures_.count(address))
        failures_.erase(std::min_element(failures_.begin(), failures_.end(),
                                         [](const auto& a, const auto& b) { return a.second.last < b.second.last; }));
    Failures& failures = failures_[address];
    // The cap keeps the count from growing without end; the delay reaches its bound long before.
    failures.count = std::min(failures.count + 1, 16);
    failures.last = now;
    auto delay = kFirst;
    // One failure gives 1 s, three give 4 s, five or more 16 s.
    for (int i = 1; i < failures.count && delay < kLongest; ++i)
        delay *= 2;
    return std::min(delay, kLongest);
}

}  // namespace rmk40::service
