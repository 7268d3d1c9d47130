#pragma once
// The seven port operations the frame protocol and the connection set-up are
// built on, plus the waits between them. Swapping this interface lets the
// protocol run against a scripted fake.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

namespace rmk40 {

class PortLayer {
public:
    // What BytesWaiting, PortRead and WaitForInput give once the port has hung
    // up or failed (an adapter pulled, a cable cut, the far side closed).
    static constexpr int32_t kPortGone = -1;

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

    // Returns once at least `wanted` characters are waiting or `timeoutMicros`
    // have passed: the characters waiting then, or kPortGone. This fallback
    // polls once a millisecond; a real port waits on its descriptor.
    virtual int32_t WaitForInput(int32_t handle, int32_t wanted, int32_t timeoutMicros)
    {
        return WaitWith(handle, wanted, timeoutMicros, [this](int64_t left, int32_t) {
            Pause(static_cast<int32_t>(std::min<int64_t>(left, 1000)));
            return true;
        });
    }

    // What a port behind a device server adds to a local line. The line speed
    // the server keeps fixed (0: the speed is ours to choose), so the set-up
    // neither tries others nor asks the device to change.
    virtual int32_t FixedBaud() const { return 0; }
    // Whether ConfigurePort changes the speed of the open port, so a speed
    // change needs no close and reopen (a server's line stays open for us).
    virtual bool ConfiguresInPlace() const { return false; }
    // The time a request and its answer spend on the way besides the line
    // itself, added to every deadline: the connection's round trip.
    virtual int32_t TransitMicros(int32_t /*handle*/) { return 0; }
    // How much longer than the line's own still time a reply may pause
    // between its characters before it counts as ended: the far end's
    // jitter (a device server passes characters on in bursts). 0 for a
    // local line.
    virtual int32_t StallAllowanceMicros(int32_t /*handle*/) { return 0; }
    // Asks the far end to throw away what it received for us and has not
    // passed on yet, before stale input is discarded here.
    virtual void PurgeReceived(int32_t /*handle*/) { }
    // Whether the port itself throws away what it received before the next
    // request could be answered (as it waits for the answer), so that stale
    // input needs no count and read of its own before the request.
    virtual bool DropsStaleInput() const { return false; }

    // The error number of the last PortAvailable or OpenPort that failed
    // (0 after one that succeeded), and its text with the port's name.
    virtual int OpenError() const { return 0; }
    virtual std::string OpenFailure() const { return {}; }

    // The clock the waits' deadlines are measured on, in microseconds.
    virtual int64_t NowMicros()
    {
        using namespace std::chrono;
        return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    }

protected:
    // Asks the count until `wanted` characters wait or the time is up; in
    // between, `sleep(microsLeft, waiting)` waits and gives false once the
    // port hung up. Characters that came before a hang-up still count.
    template <typename Sleep>
    int32_t WaitWith(int32_t handle, int32_t wanted, int32_t timeoutMicros, Sleep sleep)
    {
        const int64_t deadline = NowMicros() + timeoutMicros;
        for (;;) {
            const int32_t waiting = BytesWaiting(handle);
            const int64_t left = deadline - NowMicros();
            if (waiting == kPortGone || waiting >= wanted || left <= 0)
                return waiting;
            if (!sleep(left, waiting)) {
                const int32_t last = BytesWaiting(handle);
                return last >= wanted ? last : kPortGone;
            }
        }
    }
};

}  // namespace rmk40
