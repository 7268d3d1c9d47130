#pragma once
// The NUT network protocol's server: a few threads of its own, each waiting
// on its share of the clients at once (epoll; the first also accepts them and
// deals them out in turn), so a slow or silent client never holds up
// another, and none waits on a cabinet: they answer from the published
// reports.
//
// Safe by default: a request line longer than the limit is answered with an
// error and the connection closed; a client past the maximum, or past the
// maximum of its address, is refused; a client that sent no complete line
// for the idle time, one whose line takes longer than the line time, or one
// that lets the replies pile up without reading them, is closed.
//
// With a certificate and key, STARTTLS turns a connection into TLS; a reply
// that a failed password check delays is held back by the loop itself.

#include "service/CabinetReport.h"
#include "service/NutAccess.h"
#include "service/NutLogins.h"
#include "service/UserConfig.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace rmk40::service {

class TlsServerContext;

struct NutLimits {
    int maxClients = 100;
    // Of one client address: one host cannot take every place.
    int maxClientsPerAddress = 20;
    std::chrono::milliseconds idleTimeout {300'000};
    // From a line's first byte to its end; clients send their lines whole.
    std::chrono::milliseconds lineTimeout {10'000};
    std::size_t maxLine = 1024;
    // Replies kept for a client that does not read them.
    std::size_t maxPendingOutput = 256 * 1024;
};

struct NutSecurity {
    std::vector<NutUser> users;
    // PEM files; none: STARTTLS is not offered.
    std::string certificate, key;
    bool requireTls = false;
};

struct NutCounters {
    std::atomic<int> clients {0};
    std::atomic<std::uint64_t> accepted {0};
    std::atomic<std::uint64_t> refused {0};
    std::atomic<std::uint64_t> requests {0};
};

class NutServer {
public:
    // Listens at once ("127.0.0.1:3493", port 0 for any free one); the reason
    // when it cannot.
    static std::variant<std::unique_ptr<NutServer>, std::string> Listen(const std::string& address,
                                                                        const CabinetDirectory& directory,
                                                                        NutLimits limits, std::string version,
                                                                        NutSecurity security = {});

    ~NutServer();
    NutServer(const NutServer&) = delete;
    NutServer& operator=(const NutServer&) = delete;

    int boundPort() const { return boundPort_; }
    std::string boundAddress() const;
    const NutCounters& counters() const { return counters_; }
    // Its users and their password delays, which the web board's logins
    // share.
    NutAccess& access() { return access_; }
    // The users of a re-read configuration, for the checks from now on.
    void setUsers(std::vector<NutUser> users);

private:
    class Loop;
    NutServer(std::string address, int listenFd, int boundPort, const CabinetDirectory& directory, NutLimits limits,
              std::string version, NutSecurity security, std::shared_ptr<TlsServerContext> tls);

    std::string address_;
    int boundPort_;
    NutCounters counters_;
    // Sessions end before the logins they log out of and the access they
    // check against.
    NutLogins logins_;
    NutAccess access_;
    class Addresses;
    std::unique_ptr<Addresses> addresses_;
    std::vector<std::unique_ptr<Loop>> loops_;
    std::vector<std::thread> threads_;
};

}  // namespace rmk40::service
