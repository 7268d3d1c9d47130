#pragma once
// The state of one connection, the library's default connection that the
// exports use, and the hooks the tests use to reach it.

#include "driver/PortLayer.h"

#include <cstdint>

namespace rmk40 {

constexpr int32_t kReceiveCapacity = 33;  // one read: 32 characters + terminator
constexpr int32_t kFrameCapacity = 64;    // frames, replies, values, quoted texts
constexpr int32_t kStatusCapacity = 32;   // AlarmStatusString + terminator
constexpr int32_t kMaxFrame = kFrameCapacity - 1;
constexpr int32_t kMaxRead = kReceiveCapacity - 1;

struct DriverState {
    int32_t PortHandle = 0;  // 0 or less: no port open
    int32_t Baud = 2400;
    char ReceiveBuffer[kReceiveCapacity] {};
    char RequestBuffer[kFrameCapacity] {};
    char ReplyBuffer[kFrameCapacity] {};
    char ValueBuffer[kFrameCapacity] {};
    char QuoteBuffer[kFrameCapacity] {};
    char StatusBuffer[kStatusCapacity] {};
    bool FanOn = false;
    bool SecAlarmOn = false;
    bool Dig1On = false;

    // Not part of the device's conversation: where the port operations go,
    // and the lengths of the frame and reply now in the buffers.
    PortLayer* Port = nullptr;
    int32_t RequestLength = 0;
    int32_t ReplyLength = 0;

    // The waits of one exchange count polls from the moment the request has
    // left the line, as if the receive count were asked once per interval.
    int64_t PollOrigin = 0;
    int32_t PollsCounted = 0;
    // The port hung up or failed; every exchange fails at once until the
    // port is closed or initialised again.
    bool PortGone = false;
    // Whether the last exchange got its answer: an acknowledgement, or a
    // value that was not empty.
    bool Answered = false;
};

// The default connection's state.
DriverState& Driver();

// True once the open port has hung up or failed (the device is gone, not
// merely silent); false again after RMK40Close or RMK40Init.
bool PortGone();

// Routes the port operations to another layer (nullptr: the POSIX port) and
// resets the module state to its state at load. For tests.
void UsePortLayer(PortLayer* layer);

}  // namespace rmk40
