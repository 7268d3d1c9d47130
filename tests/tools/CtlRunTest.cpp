// The check against a scripted cabinet: a tick without its status is polled
// again under the not-answering rule before the check gives up.

#include "tools/ctl/CtlRun.h"
#include "tests/support/FakeDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace rmk40::ctl {
namespace {

// Runs RunCheck in this process on a watch that is already connected, with the fake cabinet
// supplying the answers.
class CheckRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        cabinet_.temperature = 24;
        cabinet_.humidity = 48;
        cabinet_.thresholds = {{Threshold::Fan, 0}, {Threshold::TemperatureAlarm, 1}, {Threshold::HumidityAlarm, 0}};
        cabinet_.SetStatus("XXXXX0000000000");
        ASSERT_EQ(watch_.Connect(), std::nullopt);
        // Connecting sends requests of its own; taking them here leaves StatusQueries with those
        // of the check alone.
        cabinet_.TakeRequests();
    }

    // The check's exit status and line.
    std::pair<int, std::string> Check()
    {
        ::testing::internal::CaptureStdout();
        // RunCheck prints its line to standard output, so the capture has to surround the call.
        const int status = RunCheck(watch_, "COM1");
        return {status, ::testing::internal::GetCapturedStdout()};
    }

    // Takes the recorded requests as it counts, so a second call sees only what was sent since.
    long StatusQueries()
    {
        const std::vector<std::string> requests = cabinet_.TakeRequests();
        return std::count(requests.begin(), requests.end(), "Status");
    }

    test::FakeDevice cabinet_;
    // Declared after cabinet_, which it is built on. Its clock stands at 0, so the results depend
    // on the scripted answers and not on elapsed time.
    cabinet::CabinetWatch watch_ {cabinet_, 0, [] { return cabinet::CabinetWatch::Time(0); }};
};

TEST_F(CheckRun, OneLostStatusIsAskedAgain)
{
    // The empty text is the lost status; the second answer has its mark at index 1, temperature,
    // hence Critical after two queries.
    cabinet_.nextStatuses = {"", "01XXX0000000000"};
    const auto [status, line] = Check();
    EXPECT_EQ(status, 2);
    EXPECT_EQ(line.rfind("RMK40 CRITICAL - alarm: temperature - 24 °C, 48 % | ", 0), 0u) << line;
    EXPECT_EQ(StatusQueries(), 2);
}

TEST_F(CheckRun, AnAnsweredStatusIsEnough)
{
    const auto [status, line] = Check();
    EXPECT_EQ(status, 0) << line;
    EXPECT_EQ(StatusQueries(), 1);
}

TEST_F(CheckRun, UnknownOnceTheRuleCountsTheCabinetSilent)
{
    struct Case {
        const char* what;
        bool readingsAnswer;
        std::string line;
    };
    for (const Case& c :
         {Case {"silent", false, "RMK40 UNKNOWN - no answer from the RMK40 on COM1\n"},
          Case {"status only lost", true, "RMK40 UNKNOWN - the RMK40 did not answer the alarm status\n"}}) {
        // Called again for each case, because the silent case wipes the readings that the next one
        // needs.
        SetUp();
        if (!c.readingsAnswer) {
            cabinet_.temperature = cabinet_.humidity = NoAnswer;
            cabinet_.thresholds.clear();
        }
        // Both polls lose the status, and the count of 2 below shows that no third one follows.
        cabinet_.nextStatuses = {"", ""};
        const auto [status, line] = Check();
        EXPECT_EQ(status, 3) << c.what;
        EXPECT_EQ(line, c.line) << c.what;
        EXPECT_EQ(StatusQueries(), 2) << c.what;
    }
}

}  // namespace
}  // namespace rmk40::ctl
