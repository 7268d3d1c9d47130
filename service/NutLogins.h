#pragma once
// What the NUT clients told the server, shared by all their sessions: who is
// logged in to which device (upsmon's primary counts the others before it
// shuts down), and which UPS a primary has marked for a forced shutdown.
// The server's threads share it.
//
// A forced shutdown (FSD) is no latch for good, as upsd's is: rmk40d serves
// many cabinets and is not shut down with the hosts of one UPS, so a latch
// would shut down every host that boots again and starts upsmon. FSD ends
// once the UPS is on line without a low battery again (its mains and
// battery alarms both ended); one set while it was on line anyway (upsmon
// -c fsd) ends once, on line, no upsmon is logged in to it any more, the
// hosts it shut down gone.

#include "service/NutDevices.h"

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

    // `device` as it is now, with its ups.status.
    void setForcedShutdown(const NutDevice& device);
    bool forcedShutdown(const std::string& device) const;
    // Whether the device's forced shutdown still stands after a look at the
    // device as it is now; when this look ends it, the journal says so.
    bool reviewForcedShutdown(const NutDevice& device);
    std::vector<std::string> forcedShutdowns() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::multiset<std::string>> logins_;
    // By device: whether its UPS was seen off line or with a low battery
    // since FSD was set.
    std::map<std::string, bool> forcedShutdown_;
};

}  // namespace rmk40::service
