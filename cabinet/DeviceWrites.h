#pragma once
// Writes to a cabinet on a thread of their own, so that the front end that
// asks for them goes on meanwhile: a write over nut:// waits for the device
// to take it (up to 5 s), one with a wrong password for the service's late
// refusal (up to 16 s), one on a silent line for its time-out. The writes go
// out in the order asked, one at a time.
//
// The device is shared with the front end's own thread: Guarded() is the
// device for that thread, each of its calls waiting for a write under way;
// Busy() says whether one is queued or under way, so that a polling tick can
// be left until it is done. Plain C++ without Qt: each result is handed to a
// function that runs on the writes' thread once the device is free again,
// where a front end posts it to its own thread.

#include "cabinet/Device.h"
#include "cabinet/LockedDevice.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace rmk40 {

class DeviceWrites {
public:
    // device must outlive this.
    explicit DeviceWrites(Device& device);
    // Carries out the writes asked for, then ends the thread.
    ~DeviceWrites();
    DeviceWrites(const DeviceWrites&) = delete;
    DeviceWrites& operator=(const DeviceWrites&) = delete;

    // write runs on the writes' thread with the device to itself; done gets
    // its result there after the device is free and Busy() no longer counts
    // it.
    template <typename Result>
    void Submit(std::function<Result(Device&)> write, std::function<void(Result)> done)
    {
        auto result = std::make_shared<std::optional<Result>>();
        Queue({[write = std::move(write), result](Device& device) { result->emplace(write(device)); },
               [done = std::move(done), result] { done(std::move(**result)); }});
    }

    bool Busy() const;
    // Waits until every write asked for is done and its result handed on:
    // afterwards no done function runs until the next Submit.
    void Finish();

    Device& Guarded() { return guarded_; }

private:
    struct Task {
        std::function<void(Device&)> Write;
        std::function<void()> Done;
    };

    void Queue(Task task);
    void Run();

    Device& device_;
    std::mutex deviceMutex_;
    LockedDevice guarded_ {device_, deviceMutex_};

    mutable std::mutex queueMutex_;
    std::condition_variable changed_;
    std::deque<Task> queue_;
    int underWay_ = 0;
    int delivering_ = 0;  // done functions running
    bool ending_ = false;
    std::thread thread_;  // last: it starts once the rest is made
};

}  // namespace rmk40
