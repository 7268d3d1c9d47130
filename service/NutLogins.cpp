/*
 * Keeps, under one mutex, the clients logged in to each device and the devices marked for forced
 * shutdown. A mark carries a flag that turns true once the UPS has been seen in alarm; a review
 * with the device's present state updates it, then decides from it and the logins whether the mark
 * ends.
 */
#include "service/NutLogins.h"

#include "service/Journal.h"

namespace rmk40::service {

namespace {

enum class Power { Unknown, OnLine, Alarm };

// What a device's ups.status tells of its UPS: nothing while the cabinet does
// not answer, or for the cabinet's own device, which has none.
Power PowerOf(const NutDevice& device)
{
    const NutVariable* status = device.stale ? nullptr : device.variable(NutUpsStatusVariable());
    if (!status)
        return Power::Unknown;
    // Only the exact text counts as on line: "OL LB" is an alarm just as "OB" is.
    return status->value == "OL" ? Power::OnLine : Power::Alarm;
}

}  // namespace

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
    // Erases one entry through its iterator: a client logged in twice stays counted once, where
    // erasing by value would drop both.
    if (const auto one = found->second.find(client); one != found->second.end())
        found->second.erase(one);
    // Empty sets go, since the review takes a mere entry here as someone being logged in.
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

void NutLogins::setForcedShutdown(const NutDevice& device)
{
    std::lock_guard lock(mutex_);
    bool& seenInAlarm = forcedShutdown_[device.name];
    // A new mark starts as false; setting it again never clears an alarm already seen.
    seenInAlarm = seenInAlarm || PowerOf(device) == Power::Alarm;
}

bool NutLogins::forcedShutdown(const std::string& device) const
{
    std::lock_guard lock(mutex_);
    return forcedShutdown_.count(device) > 0;
}

bool NutLogins::reviewForcedShutdown(const NutDevice& device)
{
    const char* why = nullptr;
    {
        std::lock_guard lock(mutex_);
        const auto found = forcedShutdown_.find(device.name);
        if (found == forcedShutdown_.end())
            return false;
        const Power power = PowerOf(device);
        found->second = found->second || power == Power::Alarm;
        // An unknown state ends nothing, so a mark outlasts a cabinet that stops answering.
        if (power != Power::OnLine)
            return true;
        if (found->second)
            why = "on line without a low battery again";
        else if (!logins_.count(device.name))
            why = "on line, and no upsmon is logged in to it any more";
        else
            return true;
        forcedShutdown_.erase(found);
    }
    // Written after the lock is released, so logins and queries do not wait for the journal.
    LogLine(Priority::Notice, device.cabinet, "forced shutdown of " + device.name + " ended: " + why);
    return false;
}

std::vector<std::string> NutLogins::forcedShutdowns() const
{
    std::lock_guard lock(mutex_);
    // The names are copied out because a review locks the same mutex and may erase marks.
    std::vector<std::string> devices;
    for (const auto& entry : forcedShutdown_)
        devices.push_back(entry.first);
    return devices;
}

}  // namespace rmk40::service
