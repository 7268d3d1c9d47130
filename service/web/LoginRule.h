#pragma once
// When the web board lets someone log in and read. A password sent in the
// clear can be read on the way, so without TLS a login is taken only from
// the machine itself (a browser there, or a proxy there that speaks TLS to
// the site) unless the site says its network is trusted. Reading needs no
// login unless the site asks for one.

#include <string>

namespace rmk40::web {

struct WebLoginPolicy {
    bool tls = false;              // the HTTP side listens with TLS
    bool allowPlainLogin = false;  // [http] allow_plain_login
    bool requireLogin = false;     // [http] require_login
};

// 127.0.0.0/8, ::1 and 127.x mapped into IPv6.
bool IsLoopback(const std::string& address);
// Whether a login from `peer` is taken at all.
bool LoginAllowed(const WebLoginPolicy& policy, const std::string& peer);
// Whether reading the board needs a session.
inline bool ReadingNeedsLogin(const WebLoginPolicy& policy)
{
    return policy.requireLogin;
}

}  // namespace rmk40::web
