// Writes on their own thread: in the order asked, the device shared with the
// asking thread, and no result handed on after Finish.

#include "cabinet/DeviceWrites.h"

#include "tests/support/FakeDevice.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>

namespace rmk40 {
namespace {

TEST(DeviceWrites, WritesGoOutInOrderAndTheAskingThreadWaitsOnlyForTheDevice)
{
    test::FakeDevice fake;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> entered {false};
    fake.beforeWrite = [&] {
        entered = true;
        released.wait_for(std::chrono::seconds(20));
    };
    std::mutex doneMutex;
    std::vector<int> done;
    {
        DeviceWrites writes(fake);
        for (const int index : {3, 1})
            writes.Submit<Answer<int>>([index](Device& d) { return d.SetThreshold(Threshold::Fan, index); },
                                       [&, index](Answer<int> taken) {
                                           std::lock_guard lock(doneMutex);
                                           done.push_back(taken.value_or(-9) * 10 + index);
                                       });
        ASSERT_TRUE(test::WaitFor([&] { return entered.load(); }));
        EXPECT_TRUE(writes.Busy()) << "the asking thread was not held";

        // The asking thread's own call waits for the write under way.
        auto read = std::async(std::launch::async, [&] { return writes.Guarded().Temperature(); });
        EXPECT_EQ(read.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
        release.set_value();
        read.get();
        writes.Finish();
        EXPECT_FALSE(writes.Busy());
        std::lock_guard lock(doneMutex);
        EXPECT_EQ(done, (std::vector<int> {33, 11}));
    }
    const std::vector<std::string> requests = fake.TakeRequests();
    EXPECT_EQ(requests.front(), "SetThreshold 0 3");
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "SetThreshold 0 1"), 1);
}

}  // namespace
}  // namespace rmk40
