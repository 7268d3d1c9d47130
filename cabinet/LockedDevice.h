#pragma once
// A Device shared by two threads: each call takes the device to itself under
// the mutex, so that the one thread's calls wait for the other's under way.

#include "cabinet/Device.h"

#include <mutex>

namespace rmk40 {

class LockedDevice final : public Device {
public:
    // device and mutex must outlive this.
    LockedDevice(Device& device, std::mutex& mutex) : device_(device), mutex_(mutex) { }

    bool DemoMode() const override { return device_.DemoMode(); }
    int NameLimit() const override { return device_.NameLimit(); }
    Failure LastFailure() const override;

    bool Open(int portIndex) override;
    bool OpenPort(const std::string& port) override;
    void Close() override;

    Answer<std::string> Identity(IdentityField field) override;
    AlarmStatus ReadAlarmStatus() override;
    Answer<int> Temperature() override;
    Answer<int> Humidity() override;
    Answer<int> Phase(int phaseIndex) override;
    bool OutputOn(Output output) override;

    Answer<int> ReadThreshold(Threshold which) override;
    Answer<int> SetThreshold(Threshold which, int index) override;
    Answer<bool> ToggleOutput(Output output) override;

    Answer<std::string> ReadName(NamedInput input) override;
    Answer<std::string> WriteName(NamedInput input, std::string_view name) override;

    Snapshot Poll() override;

private:
    template <typename Call>
    auto Locked(Call&& call) const
    {
        std::lock_guard lock(mutex_);
        return call(device_);
    }

    Device& device_;
    std::mutex& mutex_;
};

}  // namespace rmk40
