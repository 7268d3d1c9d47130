#pragma once
// The seven port operations the frame protocol and the connection set-up are
// built on, plus the pause between two polls. Swapping this interface lets the
// protocol run against a scripted fake.

#include <cstdint>

namespace rmk40 {

class PortLayer {
public:
    virtual ~PortLayer() = default;

    virtual bool PortAvailable(int32_t portIndex) = 0;
    // Returns a handle above 0, or -1.
    virtual int32_t OpenPort(int32_t portIndex, int32_t receiveQueue, int32_t sendQueue) = 0;
    virtual bool ConfigurePort(int32_t handle, int32_t baud) = 0;
    virtual void PortWrite(int32_t handle, const char* chars, int32_t count) = 0;
    virtual int32_t PortRead(int32_t handle, char* buffer, int32_t count) = 0;
    virtual int32_t BytesWaiting(int32_t handle) = 0;
    virtual void ClosePort(int32_t handle) = 0;

    // Sleeps; 0 only gives up the rest of the time slice.
    virtual void Pause(int32_t microseconds) = 0;
};

}  // namespace rmk40
