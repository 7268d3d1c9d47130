/*
 * Keeps the logins of each device and the set of devices marked for forced shutdown, both under
 * one mutex. Each method holds the lock for its whole body and hands out copies or counts, so no
 * reference into the tables outlives it. The mutex is not recursive: these methods must not call
 * one another.
 */
#include "service/NutLogins.h"

namespace rmk40::service {

void NutLogins::login(const std::string& device, const std::string& client)
{
    std::lock_guard lock(mutex_);
    logins_[device].insert(client);
}

void NutLogins::logout(const std::string& device, const std::string& client)
{
    std::lock_guard lock(mutex_);
    const auto found = logins_.find(device);
    if (found == logins_.end())
        return;
    // Erasing by iterator removes one login; erasing by value would drop all of them when the same
    // client is logged in twice.
    if (const auto one = found->second.find(client); one != found->second.end())
        found->second.erase(one);
    if (found->second.empty())
        logins_.erase(found);
}

int NutLogins::count(const std::string& device) const
{
    std::lock_guard lock(mutex_);
    const auto found = logins_.find(device);
    return found == logins_.end() ? 0 : static_cast<int>(found->second.size());
}

std::vector<std::string> NutLogins::clients(const std::string& device) const
{
    std::lock_guard lock(mutex_);
    const auto found = logins_.find(device);
    return found == logins_.end() ? std::vector<std::string> {}
                                  : std::vector<std::string>(found->second.begin(), found->second.end());
}

void NutLogins::setForcedShutdown(const std::string& device)
{
    std::lock_guard lock(mutex_);
    forcedShutdown_.insert(device);
}

bool NutLogins::forcedShutdown(const std::string& device) const
{
    std::lock_guard lock(mutex_);
    return forcedShutdown_.count(device) > 0;
}

}  // namespace rmk40::service
