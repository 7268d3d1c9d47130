/*
 * Makes one password check in a fixed order: the address's turn first, then the user and the hash,
 * then the outcome told to the delays. An address that has to wait or is refused costs no hash
 * computation.
 */
#include "service/PasswordCheck.h"

#include "service/Journal.h"
#include "service/NutDevices.h"
#include "service/PasswordHash.h"

namespace rmk40::service {

PasswordCheck CheckPassword(NutAccess& access, const std::string& client, const std::string& who,
                            const std::string& name, const std::string& password, bool waiting)
{
    PasswordCheck check;
    const LoginDelays::Turn turn = access.delays().turn(client, waiting);
    // The result starts out as Refused, so it is returned as it stands.
    if (turn.when == LoginDelays::Turn::Refused)
        return check;
    if (turn.when == LoginDelays::Turn::Later) {
        check.result = PasswordCheck::Result::Later;
        check.retryAt = turn.at;
        return check;
    }
    std::optional<NutUser> user = access.user(name);
    if (user && PasswordMatches(user->passwordHash, password)) {
        access.delays().succeeded(client);
        check.result = PasswordCheck::Result::Good;
        check.user = std::move(user);
        return check;
    }
    // An unknown name and a wrong password end here alike, with the same result, delay and journal
    // line.
    check.result = PasswordCheck::Result::Wrong;
    check.replyDelay = access.delays().failed(client);
    LogLine(Priority::Warning, "", who + ": wrong user name or password for '" + NutSafeText(name) + "'");
    return check;
}

}  // namespace rmk40::service
