/*
 * Hands Device calls on to the wrapped device, holding the shared mutex from before a call until
 * its result is made. A method packs its call in a lambda that Locked runs before returning, so
 * arguments captured by reference outlive it. The mutex is not recursive: a lambda here must not
 * call back into this object, or the thread would wait for itself.
 */
#include "cabinet/LockedDevice.h"

namespace rmk40 {

// Returned by value and copied under the lock, so the caller's text stays unchanged while the
// other thread goes on using the device.
Device::Failure LockedDevice::LastFailure() const
{
    return Locked([](const Device& d) { return d.LastFailure(); });
}

bool LockedDevice::Open(int portIndex)
{
    return Locked([&](Device& d) { return d.Open(portIndex); });
}

bool LockedDevice::OpenPort(const std::string& port)
{
    return Locked([&](Device& d) { return d.OpenPort(port); });
}

void LockedDevice::Close()
{
    Locked([](Device& d) { d.Close(); });
}

Answer<std::string> LockedDevice::Identity(IdentityField field)
{
    return Locked([&](Device& d) { return d.Identity(field); });
}

AlarmStatus LockedDevice::ReadAlarmStatus()
{
    return Locked([](Device& d) { return d.ReadAlarmStatus(); });
}

Answer<int> LockedDevice::Temperature()
{
    return Locked([](Device& d) { return d.Temperature(); });
}

Answer<int> LockedDevice::Humidity()
{
    return Locked([](Device& d) { return d.Humidity(); });
}

Answer<int> LockedDevice::Phase(int phaseIndex)
{
    return Locked([&](Device& d) { return d.Phase(phaseIndex); });
}

bool LockedDevice::OutputOn(Output output)
{
    return Locked([&](Device& d) { return d.OutputOn(output); });
}

Answer<int> LockedDevice::ReadThreshold(Threshold which)
{
    return Locked([&](Device& d) { return d.ReadThreshold(which); });
}

Answer<int> LockedDevice::SetThreshold(Threshold which, int index)
{
    return Locked([&](Device& d) { return d.SetThreshold(which, index); });
}

Answer<bool> LockedDevice::ToggleOutput(Output output)
{
    return Locked([&](Device& d) { return d.ToggleOutput(output); });
}

Answer<std::string> LockedDevice::ReadName(NamedInput input)
{
    return Locked([&](Device& d) { return d.ReadName(input); });
}

Answer<std::string> LockedDevice::WriteName(NamedInput input, std::string_view name)
{
    return Locked([&](Device& d) { return d.WriteName(input, name); });
}

// The whole tick at once: no write comes between its questions.
Snapshot LockedDevice::Poll()
{
    // The questions go to the wrapped device itself, not through this object, so the mutex is
    // taken once.
    return Locked([](Device& d) { return d.Poll(); });
}

}  // namespace rmk40
