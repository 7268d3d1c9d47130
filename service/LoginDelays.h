#pragma once
// Password checks from one address are made one after another, each after
// the address's current delay: a failed check is answered late (one second
// after a first failure, doubling with each failure in a row up to a bound),
// and the address's next check waits until that answer went. So an address
// learns the outcome of one guess per delay however many connections it
// opens, and a right guess among many parallel ones does not show at once.
// At most kMaxWaiting checks of an address wait for their turn; a further
// one is refused without a check. A good check, or a quiet quarter of an
// hour, forgets the address's failures. Shared by the NUT server's threads
// (one address may have clients on several of them), which do not wait for
// the delays themselves.

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace rmk40::service {

class LoginDelays {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kFirst {1000};
    static constexpr std::chrono::milliseconds kLongest {16000};
    static constexpr int kMaxWaiting = 4;

    struct Turn {
        enum { Now, Later, Refused } when;
        // For Later: when to ask again.
        Clock::time_point at;
    };
    // Whether a check from this address may be made now; `waiting` when the
    // asking check already waits for its turn (it holds a place until it is
    // made, or leave() gives it up). After Now, failed() or succeeded()
    // tells the outcome.
    Turn turn(const std::string& address, bool waiting, Clock::time_point now = Clock::now());
    void leave(const std::string& address);
    // How long the failed check's answer waits.
    std::chrono::milliseconds failed(const std::string& address, Clock::time_point now = Clock::now());
    void succeeded(const std::string& address, Clock::time_point now = Clock::now());

private:
    struct Address {
        int failures = 0;
        Clock::time_point last;
        Clock::time_point nextTurn;
        int waiting = 0;
    };
    Address& entry(const std::string& address, Clock::time_point now);

    std::mutex mutex_;
    std::map<std::string, Address> addresses_;
};

}  // namespace rmk40::service
