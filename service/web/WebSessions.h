#pragma once
// The web board's logins: a session per successful login, known by a random
// id that only its browser holds (in an HttpOnly cookie), with a token of its
// own that every write must carry besides the cookie, so that a page of
// another site, which can make the browser send the cookie but cannot read
// the board's pages, cannot write. A session lasts a bounded time from its
// login and ends at logout; at most a bounded number are kept, the oldest
// giving way. Held in memory only: a restart of the daemon logs everyone out.

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace rmk40::web {

struct WebSession {
    std::string id;
    std::string user;
    std::string csrfToken;
    std::chrono::steady_clock::time_point expires;
};

class WebSessions {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kLifetime {8 * 3600};  // a shift
    static constexpr std::size_t kMaxSessions = 256;

    explicit WebSessions(std::chrono::seconds lifetime = kLifetime, std::size_t maxSessions = kMaxSessions)
        : lifetime_(lifetime), maxSessions_(maxSessions)
    {
    }

    std::chrono::seconds lifetime() const { return lifetime_; }
    // A fresh session of `user`; none when the system has no random bytes to
    // give.
    std::optional<WebSession> open(const std::string& user, Clock::time_point now = Clock::now());
    // The session of a cookie's id while it lasts.
    std::optional<WebSession> find(std::string_view id, Clock::time_point now = Clock::now());
    void close(std::string_view id);
    // Whether a write's token is its session's: compared in constant time.
    static bool TokenMatches(const WebSession& session, std::string_view token);

private:
    void forgetExpired(Clock::time_point now);

    const std::chrono::seconds lifetime_;
    const std::size_t maxSessions_;
    std::mutex mutex_;
    // By a digest of the id, so that looking one up takes no time that
    // depends on how much of a guessed id is right.
    std::map<std::string, WebSession> sessions_;
};

}  // namespace rmk40::web
