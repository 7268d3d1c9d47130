#pragma once
// Port layer on a POSIX terminal device. COMn is the device named by the
// environment variable RMK40_COMn, else /dev/ttyS(n-1).

#include "driver/PortFailure.h"
#include "driver/PortLayer.h"

#include <string>

namespace rmk40 {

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
    // What arrives while a request is still on its way out cannot answer it:
    // it is thrown away as it is read, and nothing waiting needs a read of
    // its own before the request.
    bool DropsStaleInput() const override { return true; }
    // Sleeps on the descriptor for the first character and the last one
    // wanted, and for those between as long as the line needs to bring them.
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
    // 1 once a character is there, 0 when the time is up first, or kPortGone.
    int32_t AwaitCharacter(int32_t handle, int64_t timeoutMicros);
    // The line time of so many characters at the configured speed.
    int64_t LineMicros(int32_t characters) const;
    int64_t DueMicros(int32_t count) const;
    void PaceFromNow();
    void SleepUntil(int64_t micros);

    // Received characters already read from the descriptor: BytesWaiting
    // counts them, PortRead hands them out.
    static constexpr int32_t kAheadCapacity = 256;
    char ahead_[kAheadCapacity] {};
    int32_t aheadLength_ = 0;
    // A character the terminal said is there, not yet read.
    int32_t sensedAhead_ = 0;
    int32_t baud_ = 9600;
    // The characters received since the last request was written, and when
    // the first of them came: the pace the rest of the answer keeps.
    int32_t replyCount_ = 0;
    int64_t replyStart_ = 0;
    // Until then the last request is on the line: what arrives is stale.
    int64_t staleUntil_ = 0;
    int lastOpenError_ = 0;
    std::string lastOpenFailure_;
};

}  // namespace rmk40
