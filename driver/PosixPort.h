#pragma once
// Port layer on a POSIX terminal device. COMn is the device named by the
// environment variable RMK40_COMn, else /dev/ttyS(n-1).

#include "driver/PortLayer.h"

#include <string>

namespace rmk40 {

// The device path behind a port index, or "" for an index that names no port.
std::string PortDevicePath(int32_t portIndex);

// Why a port does not open, as "<device>: <system error text>"; "" when the
// index names no port at all.
std::string DescribePortFailure(const std::string& path, int error);
// The one hint for the operator that goes with an error, or "".
std::string PortFailureHint(int error);
// A reason with its hint: "<device>: <system error text> — <hint>".
std::string PortFailureWithHint(const std::string& reason, int error);
// Whether the error says the device is there but cannot be opened (no
// permission, held by another program), rather than missing altogether; for
// every kind of port, a device server's as well (rmk40_port_exists_despite).
bool PortExistsDespite(int error);

class PosixPort final : public PortLayer {
public:
    bool PortAvailable(int32_t portIndex) override;
    int32_t OpenPort(int32_t portIndex, int32_t receiveQueue, int32_t sendQueue) override;
    bool ConfigurePort(int32_t handle, int32_t baud) override;
    void PortWrite(int32_t handle, const char* chars, int32_t count) override;
    int32_t PortRead(int32_t handle, char* buffer, int32_t count) override;
    int32_t BytesWaiting(int32_t handle) override;
    void ClosePort(int32_t handle) override;
    void Pause(int32_t microseconds) override;
    // Sleeps on the descriptor for a first character, and for more characters
    // as long as the line needs at least to bring them, then counts them.
    int32_t WaitForInput(int32_t handle, int32_t wanted, int32_t timeoutMicros) override;

    // The error number of the last PortAvailable or OpenPort that failed
    // (0 after one that succeeded), and its text with the device path.
    int LastOpenError() const { return lastOpenError_; }
    const std::string& LastOpenFailure() const { return lastOpenFailure_; }
    int OpenError() const override { return lastOpenError_; }
    std::string OpenFailure() const override { return lastOpenFailure_; }

    // The same for a device named by its path rather than by a COM index.
    bool PathAvailable(const std::string& path);
    int32_t OpenPath(const std::string& path);

private:
    int OpenExclusive(const std::string& path);

    int32_t ReadAhead(int32_t handle);

    // Received characters already read from the descriptor: BytesWaiting
    // counts them, PortRead hands them out.
    static constexpr int32_t kAheadCapacity = 256;
    char ahead_[kAheadCapacity] {};
    int32_t aheadLength_ = 0;
    // A character the terminal said is there, not yet read.
    int32_t sensedAhead_ = 0;
    int64_t characterMicros_ = 1000;
    int lastOpenError_ = 0;
    std::string lastOpenFailure_;
};

}  // namespace rmk40
