#pragma once
// The port layer chosen by the port's name: a device path goes to the local
// port (a terminal, a COM port), "rfc2217://" and "tcp://" to a device
// server on the network (see PortName.h). The choice is made again at each availability test and
// open, so a COMn whose RMK40_COMn changes is followed.

#include "driver/LocalPort.h"
#include "driver/NetworkPort.h"

#include <memory>
#include <string>

namespace rmk40 {

class PortByName final : public PortLayer {
public:
    // The default connection: the index names the port (COM1 ... COM9).
    PortByName();
    // A connection handle: the one name, whatever the index.
    explicit PortByName(std::string name);

    bool PortAvailable(int32_t portIndex) override;
    int32_t OpenPort(int32_t portIndex, int32_t receiveQueue, int32_t sendQueue) override;
    bool ConfigurePort(int32_t handle, int32_t baud) override { return active_->ConfigurePort(handle, baud); }
    void PortWrite(int32_t handle, const char* chars, int32_t count) override
    {
        active_->PortWrite(handle, chars, count);
    }
    int32_t PortRead(int32_t handle, char* buffer, int32_t count) override
    {
        return active_->PortRead(handle, buffer, count);
    }
    int32_t BytesWaiting(int32_t handle) override { return active_->BytesWaiting(handle); }
    void ClosePort(int32_t handle) override { active_->ClosePort(handle); }
    void Pause(int32_t microseconds) override { active_->Pause(microseconds); }
    int32_t WaitForInput(int32_t handle, int32_t wanted, int32_t timeoutMicros) override
    {
        return active_->WaitForInput(handle, wanted, timeoutMicros);
    }
    int64_t NowMicros() override { return active_->NowMicros(); }
    int32_t FixedBaud() const override { return active_->FixedBaud(); }
    bool ConfiguresInPlace() const override { return active_->ConfiguresInPlace(); }
    int32_t TransitMicros(int32_t handle) override { return active_->TransitMicros(handle); }
    int32_t StallAllowanceMicros(int32_t handle) override { return active_->StallAllowanceMicros(handle); }
    void PurgeReceived(int32_t handle) override { active_->PurgeReceived(handle); }
    bool DropsStaleInput() const override { return active_->DropsStaleInput(); }
    int OpenError() const override;
    std::string OpenFailure() const override;

    // The network port now in use, or nullptr for a local device.
    NetworkPort* Network() const { return active_ == network_.get() ? network_.get() : nullptr; }

private:
    // Picks the realisation for the name; false (with the reason) for a name
    // that names nothing usable.
    bool Choose(int32_t portIndex, std::string& path);

    std::string fixedName_;
    bool fixed_ = false;
    LocalPort local_;
    std::unique_ptr<NetworkPort> network_;
    std::string networkName_;
    PortLayer* active_ = &local_;
    int nameError_ = 0;
    std::string nameFailure_;
};

}  // namespace rmk40
