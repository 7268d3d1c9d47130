#pragma once
// One client's conversation in the NUT network protocol: each request line
// gives the reply lines. Nothing a client sends reaches a shell or a path:
// names are looked up among the served devices and variables only. Reading
// needs no user; LOGIN, PRIMARY, SET and INSTCMD need the USERNAME and
// PASSWORD of a configured user with the right. A write is queued for the
// cabinet's poll thread and answered at once (OK, or OK TRACKING <id>).

#include "service/CabinetReport.h"
#include "service/NutAccess.h"
#include "service/NutDeviceCache.h"
#include "service/NutError.h"
#include "service/NutLogins.h"
#include "service/NutWrites.h"
#include "service/TlsStream.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace rmk40::service {

// The words of a request: separated by blanks, "quoted" words with \" and
// \\ escapes; nullopt for an unterminated quote.
std::optional<std::vector<std::string>> NutWords(std::string_view line);

class NutSession {
public:
    // Without users: nothing but reading is granted.
    NutSession(const CabinetDirectory& directory, NutLogins& logins, std::string clientAddress, std::string version);
    // The connection's TLS, which STARTTLS asks for; without one, the
    // session keeps its own (that no loop starts).
    NutSession(const CabinetDirectory& directory, NutLogins& logins, NutAccess& access, std::string clientAddress,
               std::string version, ConnectionTls* tls = nullptr);
    ~NutSession();
    NutSession(const NutSession&) = delete;
    NutSession& operator=(const NutSession&) = delete;

    // The reply to one request line (without its line end): one or more
    // lines, each ending in "\n".
    std::string handle(std::string_view line);

    // After LOGOUT: the server sends the reply and closes.
    bool finished() const { return finished_; }

    // A request whose password check waits for the address's turn has no
    // reply yet: the server hands the same line again at this time, and
    // reads nothing more from the client meanwhile. Asking clears it.
    std::optional<std::chrono::steady_clock::time_point> takeRetryAt() { return std::exchange(retryAt_, {}); }
    // After a failed password check: how long the server holds the reply
    // (and reads nothing more from the client). Asking clears it.
    std::chrono::milliseconds takeReplyDelay() { return std::exchange(replyDelay_, {}); }

private:
    using Words = std::vector<std::string>;
    // Whose USERNAME and PASSWORD a command needs: none; given before the
    // command is looked at (LOGIN, PRIMARY); or checked by the handler once
    // the device is found, so that a wrong device name is told first (SET
    // VAR and INSTCMD; SET TRACKING needs none).
    enum class UserCheck { None, First, OnceFound };
    struct Command {
        std::string_view name;
        std::size_t minArguments, maxArguments;
        std::string (NutSession::*handler)(const Words& words);
        UserCheck user;
        // Refused while TLS is required and not on yet: nothing secret
        // crosses the wire in the clear.
        bool refusedBeforeTls;
    };
    static const Command kCommands[];

    std::string dispatch(const Words& words);
    std::string help(const Words& words);
    std::string ver(const Words& words);
    std::string netVer(const Words& words);
    std::string logout(const Words& words);
    std::string username(const Words& words);
    std::string password(const Words& words);
    std::string get(const Words& words);
    std::string list(const Words& words);
    std::string login(const Words& words);
    std::string primary(const Words& words);
    std::string master(const Words& words);
    std::string becomePrimary(const Words& words, const char* granted);
    std::string forcedShutdown(const Words& words);
    std::string set(const Words& words);
    std::string setVariable(const Words& words);
    std::string instantCommand(const Words& words);
    std::string tracking(const Words& words);
    std::string startTls(const Words& words);
    // USERNAME-REQUIRED or PASSWORD-REQUIRED until both were given.
    std::optional<NutError> missingCredentials() const;
    // The session's user once its USERNAME and PASSWORD check out, else the
    // error reply (a failed check delays it; empty while the check waits
    // its turn).
    std::variant<NutUser, std::string> authenticated();
    std::variant<NutUser, std::string> upsmonUser(const std::string& device);
    // How the journal tells a write: "sets X to \"v\"" once queued, "set X
    // to \"v\"" when refused.
    struct WriteTexts {
        std::string done, asked;
    };
    std::string queued(const NutDevice& device, CabinetWrite write, NutError failed, const WriteTexts& texts);
    std::string refused(const NutDevice& device, const std::string& asked, NutError code);
    std::string setOnce(std::optional<std::string>& field, const std::string& value, NutError alreadySet,
                        NutError invalid);

    const CabinetDirectory& directory_;
    NutDeviceCache devices_;
    NutLogins& logins_;
    std::unique_ptr<NutAccess> ownAccess_;
    NutAccess& access_;
    const std::string client_;
    const std::string version_;
    std::optional<std::string> username_;
    std::optional<std::string> password_;
    std::optional<std::string> loggedInto_;
    std::vector<std::string> primaryOf_;
    bool finished_ = false;
    // The hash the password was last found to match.
    std::string verifiedHash_;
    bool tracking_ = false;
    std::unique_ptr<ConnectionTls> ownTls_;
    ConnectionTls& tls_;
    std::chrono::milliseconds replyDelay_ {0};
    std::optional<std::chrono::steady_clock::time_point> retryAt_;
    bool waitingTurn_ = false;
};

}  // namespace rmk40::service
