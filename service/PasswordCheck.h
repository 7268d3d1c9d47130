#pragma once
// One check of a user's password as every front end of the daemon makes it:
// in the address's turn (service/LoginDelays.h), a failure answered late, so
// that the NUT side and the web login share one user table and one set of
// delays, and a guesser gains nothing by changing from one to the other.

#include "service/NutAccess.h"

#include <chrono>
#include <optional>
#include <string>

namespace rmk40::service {

struct PasswordCheck {
    enum class Result {
        Good,     // the user, with its rights
        Wrong,    // answer after replyDelay
        Later,    // not checked yet: ask again at retryAt, waiting
        Refused,  // too many checks of the address wait already; not checked
    };
    Result result = Result::Refused;
    std::optional<NutUser> user;
    std::chrono::milliseconds replyDelay {0};
    LoginDelays::Clock::time_point retryAt;
};

// `client` is the address the delays go by; `who` names the client in the
// journal's line on a wrong password ("NUT client 192.0.2.7").
PasswordCheck CheckPassword(NutAccess& access, const std::string& client, const std::string& who,
                            const std::string& name, const std::string& password, bool waiting);

}  // namespace rmk40::service
