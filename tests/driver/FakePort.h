#pragma once
// A scripted port for the protocol tests: time passes only through Pause and
// WaitForInput, and what the "device" sends becomes readable at a chosen
// number of polls after the request has left the line.

#include "driver/FrameProtocol.h"
#include "driver/PortLayer.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace rmk40::test {

class FakePort : public PortLayer {
public:
    struct Arrival {
        int64_t atMicros;
        std::string chars;
    };

    // Answers a written frame at the port's speed: a list of chunks, each with
    // the poll (after the request's line time) at which it arrives.
    using Device = std::function<std::vector<std::pair<int, std::string>>(const std::string& frame, int32_t baud)>;

    Device device;
    bool available = true;
    bool openFails = false;
    bool gone = false;              // hung up: reads and waits report kPortGone
    std::deque<int32_t> lateWakes;  // a busy machine: the next waits end so much late
    std::vector<int32_t> refusedSpeeds;
    int32_t stallAllowance = 0;  // a device server's jitter allowance
    // Throws away, as a local port does, what came before the request left
    // the line, so that the protocol counts nothing before a request.
    bool dropsStale = false;
    int32_t hangUpAtPoll = -1;  // the line hangs up so many polls after the request

    std::vector<std::string> written;
    std::vector<int32_t> configuredSpeeds;
    int32_t opens = 0;
    int32_t closes = 0;
    int32_t largestRead = 0;
    int32_t waits = 0;   // calls of WaitForInput
    int32_t counts = 0;  // calls of BytesWaiting
    int32_t reads = 0;   // calls of PortRead
    std::vector<int32_t> pauses;

    bool PortAvailable(int32_t portIndex) override { return available && !held_ && portIndex >= 0 && portIndex < 9; }
    int32_t OpenPort(int32_t, int32_t, int32_t) override
    {
        ++opens;
        if (openFails || held_)
            return -1;
        held_ = true;
        return 7;
    }
    bool ConfigurePort(int32_t handle, int32_t baud) override
    {
        if (handle <= 0)
            return false;
        for (int32_t refused : refusedSpeeds)
            if (refused == baud)
                return false;
        baud_ = baud;
        configuredSpeeds.push_back(baud);
        return true;
    }
    void PortWrite(int32_t, const char* chars, int32_t count) override
    {
        const std::string frame(chars, static_cast<size_t>(count));
        written.push_back(frame);
        const int64_t sent = now_ + LineTimeMicros(Probe(), count);
        requestLeftAt_ = sent;
        if (dropsStale)
            inbox_.clear();
        hangUpAt_ = hangUpAtPoll < 0 ? -1 : sent + int64_t {hangUpAtPoll} * PollPauseMicros(Probe());
        if (!device || gone)  // a line that is gone carries nothing
            return;
        for (const auto& [poll, text] : device(frame, baud_))
            arrivals_.push_back({sent + int64_t {poll} * PollPauseMicros(Probe()), text});
    }
    int32_t PortRead(int32_t, char* buffer, int32_t count) override
    {
        ++reads;
        largestRead = std::max(largestRead, count);
        HangUpWhenDue();
        if (gone)
            return kPortGone;
        const std::string ready = Take(count);
        std::copy(ready.begin(), ready.end(), buffer);
        return static_cast<int32_t>(ready.size());
    }
    int32_t BytesWaiting(int32_t) override
    {
        ++counts;
        HangUpWhenDue();
        if (gone)
            return kPortGone;
        Deliver();
        return static_cast<int32_t>(inbox_.size());
    }
    void ClosePort(int32_t) override
    {
        ++closes;
        held_ = false;
    }
    void Pause(int32_t micros) override
    {
        pauses.push_back(micros);
        now_ += micros;
    }
    // Jumps to the arrival that makes `wanted` characters wait, or to the
    // end of the wait.
    int32_t WaitForInput(int32_t handle, int32_t wanted, int32_t timeoutMicros) override
    {
        ++waits;
        const int32_t countsBefore = counts;
        const int64_t end = now_ + timeoutMicros;
        while (!gone && BytesWaiting(handle) < wanted) {
            if (gone)  // hung up just now
                break;
            int64_t next = end;
            for (const Arrival& a : arrivals_)
                next = std::min(next, a.atMicros);
            if (hangUpAt_ >= 0)
                next = std::min(next, hangUpAt_);
            now_ = std::max(now_, next);
            if (next >= end)
                break;
        }
        if (!lateWakes.empty()) {
            now_ += lateWakes.front();
            lateWakes.pop_front();
        }
        const int32_t waiting = BytesWaiting(handle);
        counts = countsBefore;
        return waiting;
    }
    int64_t NowMicros() override { return now_; }
    int32_t StallAllowanceMicros(int32_t) override { return stallAllowance; }
    bool DropsStaleInput() const override { return dropsStale; }

    // Poll intervals passed since the last request left the line.
    int32_t PollsSinceRequest() const
    {
        return static_cast<int32_t>((now_ - requestLeftAt_) / PollPauseMicros(Probe()));
    }
    int64_t RequestLeftAt() const { return requestLeftAt_; }

    // Characters that arrive unasked, e.g. stale input before a request.
    void Inject(const std::string& chars) { inbox_ += chars; }
    std::string Unread()
    {
        Deliver();
        return inbox_;
    }
    void ResetCounters()
    {
        waits = 0;
        counts = 0;
        reads = 0;
        pauses.clear();
        written.clear();
    }

private:
    DriverState Probe() const
    {
        DriverState probe;
        probe.Baud = baud_;
        return probe;
    }
    void HangUpWhenDue()
    {
        if (hangUpAt_ >= 0 && now_ >= hangUpAt_) {
            gone = true;
            hangUpAt_ = -1;
        }
    }
    void Deliver()
    {
        for (auto it = arrivals_.begin(); it != arrivals_.end();) {
            if (it->atMicros <= now_) {
                if (!dropsStale || it->atMicros >= requestLeftAt_)
                    inbox_ += it->chars;
                it = arrivals_.erase(it);
            } else {
                ++it;
            }
        }
    }
    std::string Take(int32_t count)
    {
        Deliver();
        const std::string taken = inbox_.substr(0, static_cast<size_t>(std::max(count, 0)));
        inbox_.erase(0, taken.size());
        return taken;
    }

    bool held_ = false;
    int32_t baud_ = 0;
    int64_t now_ = 0;
    int64_t requestLeftAt_ = 0;
    int64_t hangUpAt_ = -1;
    std::deque<Arrival> arrivals_;
    std::string inbox_;
};

// A reply frame as a device sends it: four characters, the length field, the
// value and a checksum.
inline std::string ReplyFrame(const std::string& value)
{
    char length[4];
    std::snprintf(length, sizeof length, "%03zu", value.size() + 4);
    std::string frame = std::string(">01A") + length + value;
    unsigned sum = 0;
    for (unsigned char c : frame)
        sum += c;
    char checksum[5];
    std::snprintf(checksum, sizeof checksum, "%04X", sum);
    return frame + checksum;
}

}  // namespace rmk40::test
