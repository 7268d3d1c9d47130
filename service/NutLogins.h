#pragma once
// What the NUT clients told the server, shared by all their sessions: who is
// logged in to which device (upsmon's primary counts the others before it
// shuts down), and which UPS a primary has marked for a forced shutdown.
// The server's threads share it.

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace rmk40::service {

class NutLogins {
public:
    void login(const std::string& device, const std::string& client);
    void logout(const std::string& device, const std::string& client);
    int count(const std::string& device) const;
    std::vector<std::string> clients(const std::string& device) const;

    // FSD is a latch: it stays set until the daemon restarts, as NUT's is.
    void setForcedShutdown(const std::string& device);
    bool forcedShutdown(const std::string& device) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::multiset<std::string>> logins_;
    std::set<std::string> forcedShutdown_;
};

}  // namespace rmk40::service
