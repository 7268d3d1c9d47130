#pragma once
// One connection to rmk40d for one cabinet, on Debian's libnutclient: the
// login, the cabinet's variables in one round trip, and the writes, which
// wait (bounded) for the service to say the device took them. Every failure
// keeps a reason, and an errno-like code for the port probe.

#include "cabinet/NutPort.h"

#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace nut {
class TcpClient;
}  // namespace nut

namespace rmk40::cabinet {

using NutValues = std::map<std::string, std::string>;

struct NutFailure {
    int Error = 0;     // ECONNREFUSED, ETIMEDOUT, ENOENT (no such cabinet), EACCES, EIO, ...
    std::string Code;  // the service's error word ("DATA-STALE"); empty for others
    std::string Why;   // "nut://host/cab: ..."
};

class NutConnection {
public:
    // A write is answered once the cabinet's poll thread carried it out:
    // within its poll interval and one exchange.
    static constexpr std::chrono::milliseconds kWriteDeadline {5000};

    NutConnection();
    ~NutConnection();
    NutConnection(const NutConnection&) = delete;
    NutConnection& operator=(const NutConnection&) = delete;

    // Connects to the address's service and logs in with the credentials
    // found for it.
    bool Connect(const NutAddress& address);
    // Keeps the last failure.
    void Disconnect();
    // False after a failed connect and once the connection broke.
    bool Connected() const { return client_ != nullptr; }

    // LIST VAR of the cabinet.
    std::optional<NutValues> List();
    // GET VAR of one of its variables.
    std::optional<std::string> Get(const std::string& variable);
    // SET VAR and INSTCMD, each waiting for the service's result.
    bool Set(const std::string& variable, const std::string& value);
    bool Command(const std::string& command);

    // The last failure.
    const NutFailure& Failure() const { return failure_; }

private:
    template <typename Call>
    auto Run(Call&& call) -> std::optional<decltype(call(std::declval<nut::TcpClient&>()))>;
    // A write's request, which a wrong password makes the service answer late.
    template <typename Call>
    auto RunWrite(Call&& call) -> decltype(Run(std::forward<Call>(call)));
    bool AwaitResult(const std::string& id);
    void Fail(int error, std::string code, const std::string& text);

    std::unique_ptr<nut::TcpClient> client_;
    NutAddress address_;
    time_t replySeconds_ = 0;  // of the request under way
    NutFailure failure_ {ENOTCONN, {}, "not connected"};
};

}  // namespace rmk40::cabinet
