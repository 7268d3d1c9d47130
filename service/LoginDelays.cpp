/*
 * Keeps a record per address of its failures in a row, its waiting checks and the time its next
 * check may start. A caller asks turn() first and, once told Now, reports the outcome with
 * failed() or succeeded(), which sets the next start. The public methods take the mutex and never
 * sleep; waiting is left to the caller.
 */
#include "service/LoginDelays.h"

#include <algorithm>

namespace rmk40::service {

namespace {

constexpr auto kForget = std::chrono::minutes(15);
// Addresses remembered at most: the oldest idle ones go first.
constexpr std::size_t kMaxAddresses = 4096;
// A check being made holds the address's turn this long at most (it takes
// a fraction of it).
constexpr auto kChecking = std::chrono::seconds(1);

}  // namespace

// The caller must hold mutex_. An address with waiting checks or a turn still ahead is not
// removed, as that would drop its delay.
LoginDelays::Address& LoginDelays::entry(const std::string& address, Clock::time_point now)
{
    const auto idle = [&](const Address& a) { return a.waiting == 0 && a.nextTurn <= now; };
    std::erase_if(addresses_, [&](const auto& e) { return idle(e.second) && now - e.second.last > kForget; });
    if (addresses_.size() >= kMaxAddresses && !addresses_.count(address)) {
        auto oldest = addresses_.end();
        for (auto it = addresses_.begin(); it != addresses_.end(); ++it)
            if (idle(it->second) && (oldest == addresses_.end() || it->second.last < oldest->second.last))
                oldest = it;
        if (oldest != addresses_.end())
            addresses_.erase(oldest);
    }
    Address& found = addresses_[address];
    found.last = now;
    return found;
}

LoginDelays::Turn LoginDelays::turn(const std::string& address, bool waiting, Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    Address& entry = this->entry(address, now);
    // A new record's nextTurn is the clock's epoch, so a first check passes at once.
    if (now >= entry.nextTurn) {
        if (waiting)
            entry.waiting = std::max(0, entry.waiting - 1);
        // No other check of the address starts before this one's outcome.
        entry.nextTurn = now + kChecking;
        return {Turn::Now, now};
    }
    // Only newcomers are refused: with four waiting, a fifth is turned away, while those four may
    // ask again and keep their places.
    if (!waiting && entry.waiting >= kMaxWaiting)
        return {Turn::Refused, now};
    if (!waiting)
        ++entry.waiting;
    return {Turn::Later, entry.nextTurn};
}

void LoginDelays::leave(const std::string& address)
{
    // Looks the address up directly, so that giving up a place neither creates a record nor renews
    // its last use.
    std::lock_guard lock(mutex_);
    if (const auto found = addresses_.find(address); found != addresses_.end())
        found->second.waiting = std::max(0, found->second.waiting - 1);
}

std::chrono::milliseconds LoginDelays::failed(const std::string& address, Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    Address& entry = this->entry(address, now);
    entry.failures = std::min(entry.failures + 1, 16);
    auto delay = kFirst;
    // Failures 1 to 5 in a row give 1, 2, 4, 8 and 16 seconds; further ones stay at 16.
    for (int i = 1; i < entry.failures && delay < kLongest; ++i)
        delay *= 2;
    delay = std::min(delay, kLongest);
    entry.nextTurn = now + delay;
    return delay;
}

void LoginDelays::succeeded(const std::string& address, Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    Address& entry = this->entry(address, now);
    entry.failures = 0;
    // Ends the hold that turn() set, so the next check need not wait it out.
    entry.nextTurn = now;
}

}  // namespace rmk40::service
