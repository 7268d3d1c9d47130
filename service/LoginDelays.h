#pragma once
// A failed password check is answered late, the later the more checks from
// the same address failed in a row: one second, doubling up to a bound. A
// good check, or a quiet quarter of an hour, forgets the address. Kept by
// the NUT server's thread, which does not wait for the delays itself.

#include <chrono>
#include <map>
#include <string>

namespace rmk40::service {

class LoginDelays {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kFirst {1000};
    static constexpr std::chrono::milliseconds kLongest {16000};

    // The delay for this failure.
    std::chrono::milliseconds failed(const std::string& address, Clock::time_point now = Clock::now());
    void succeeded(const std::string& address) { failures_.erase(address); }

private:
    struct Failures {
        int count = 0;
        Clock::time_point last;
    };
    std::map<std::string, Failures> failures_;
};

}  // namespace rmk40::service
