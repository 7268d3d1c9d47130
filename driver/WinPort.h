#pragma once
// Port layer on a Windows COM port through the Win32 communications calls.
// COMn is the Windows port of that name; a full device name (\\.\COM12) is
// taken as it is.

#include "driver/PortFailure.h"
#include "driver/PortLayer.h"

#include <memory>
#include <string>

namespace rmk40 {

class WinPort final : public PortLayer {
public:
    WinPort();
    ~WinPort() override;
    WinPort(const WinPort&) = delete;
    WinPort& operator=(const WinPort&) = delete;

    bool PortAvailable(int32_t portIndex) override;
    int32_t OpenPort(int32_t portIndex, int32_t receiveQueue, int32_t sendQueue) override;
    bool ConfigurePort(int32_t handle, int32_t baud) override;
    void PortWrite(int32_t handle, const char* chars, int32_t count) override;
    int32_t PortRead(int32_t handle, char* buffer, int32_t count) override;
    int32_t BytesWaiting(int32_t handle) override;
    void ClosePort(int32_t handle) override;
    void Pause(int32_t microseconds) override;
    // Sleeps for as long as the line needs to bring the characters still
    // missing, at least a millisecond, and counts again.
    int32_t WaitForInput(int32_t handle, int32_t wanted, int32_t timeoutMicros) override;

    int OpenError() const override { return lastOpenError_; }
    std::string OpenFailure() const override { return lastOpenFailure_; }

    // The same for a port named by its device name rather than by an index.
    bool PathAvailable(const std::string& path);
    int32_t OpenPath(const std::string& path);

private:
    // The open port and its transfer records, kept with <windows.h> in the
    // source so that its macros stay out of the library's other units.
    struct Line;

    bool Holds(int32_t handle) const;
    bool Fail(unsigned long systemError, const std::string& path);
    void FinishWrite();
    int64_t LineMicros(int32_t characters) const;

    std::unique_ptr<Line> line_;
    // The handle the library sees: a number above 0 per open, as a HANDLE
    // itself need not fit 32 bits.
    int32_t handle_ = 0;
    int32_t lastHandle_ = 0;
    uint32_t receiveQueue_ = 128;
    uint32_t sendQueue_ = 128;
    int32_t baud_ = 2400;
    int lastOpenError_ = 0;
    std::string lastOpenFailure_;
};

}  // namespace rmk40
