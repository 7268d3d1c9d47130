/*
 * Drives a DeviceCabinet over a fake device, tick by tick, and checks what a tick reports, which
 * requests reach the device and which metric families come out. Ticks go through the
 * MeteredCabinet around it, so a test ticks first and asks families() afterwards. The clock and
 * the port probe are lambdas of the fixture, so the tests neither wait for time to pass nor need a
 * real port. Tests and probe share the fake's request log, and whoever takes the requests empties
 * it for the other.
 */
#include "metrics/MeteredCabinet.h"

#include "cabinet/polling/DeviceCabinet.h"

#include "tests/support/FakeDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace rmk40::metrics {
namespace {

using cabinet::PollStatus;
using rmk40::test::FakeDevice;

bool Has(const PublishedMetrics::Families& families, const std::string& name)
{
    return std::any_of(families.begin(), families.end(), [&](const auto& f) { return f.name == name; });
}

// Gives a source as label[1]=label[0], such as phase1=Phase 1 Hauptverteiler, so the order of the
// metric's labels matters here. Without the family the list is empty.
std::vector<std::string> SourcesNamed(const PublishedMetrics::Families& families)
{
    std::vector<std::string> sources;
    for (const auto& family : families)
        if (family.name == "rmk40_source_info")
            for (const auto& metric : family.metric)
                sources.push_back(metric.label[1].value + "=" + metric.label[0].value);
    return sources;
}

// The order of the members matters: the lambdas in watched use the fields above it, and cabinet is
// built from watched.
struct DeviceCabinetTest : ::testing::Test {
    FakeDevice device;
    // An errno value; 0 stands for a port that opens.
    int probeError = ENOENT;               // what the port probe finds
    std::vector<std::string> probedAfter;  // the last device request when the probe ran
    // Each reading of the clock adds two seconds before it answers: the first gives 2, the next 4.
    cabinet::CabinetWatch::Time now {0};
    cabinet::DeviceCabinet watched {
        device, 4, [this] { return now += std::chrono::seconds(2); },
        [this](int) {
            // Taking empties the log, so an entry in probedAfter tells only of requests since the
            // last taking, and is "" when there were none.
            const auto requests = device.TakeRequests();
            probedAfter.push_back(requests.empty() ? "" : requests.back());
            return cabinet::PortProbe {"/dev/ttyUSB0", probeError, "/dev/ttyUSB0: the library's reason"};
        }};
    // Ticked as the exporter ticks it, with the metrics of what it answered.
    MeteredCabinet cabinet {watched};

    // Also called in the middle of a test to bring a silent device back; it leaves opens and
    // probeError alone.
    void SetUp() override
    {
        device.SetStatus("000000000000XX0");
        device.identity[IdentityField::Model] = "RMK40";
        device.names[NamedInput::Phase1] = "Phase 1 Hauptverteiler";
        device.names[NamedInput::Digital1] = "Rauchmelder";
        device.temperature = 24;
        device.humidity = 45;
    }

    void Silent()
    {
        device.SetStatus("");
        device.temperature = device.humidity = NoAnswer;
    }
};

TEST_F(DeviceCabinetTest, TheFirstTickConnectsAndAReinitialisationClosesOpensAndReadsTheNamesAgain)
{
    ASSERT_EQ(cabinet.tick().Connection, cabinet::AnswerChange::Regained);
    std::vector<std::string> requests = device.TakeRequests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0], "Open 4");
    Silent();
    // The loss is expected at the second silent tick, so the outcome of this one is passed over.
    cabinet.tick();
    ASSERT_EQ(cabinet.tick().Connection, cabinet::AnswerChange::Lost);
    SetUp();
    // Drops the requests of the silent ticks, so that again begins with the reconnection.
    device.TakeRequests();
    ASSERT_EQ(cabinet.tick().Connection, cabinet::AnswerChange::Regained);
    const std::vector<std::string> again = device.TakeRequests();
    ASSERT_GE(again.size(), 2u);
    EXPECT_EQ(again[0], "Close");
    EXPECT_EQ(again[1], "Open 4");
    // Joins the requests of both initialisations for the count below: 10 names each, 20 in all.
    requests.insert(requests.end(), again.begin(), again.end());
    PollStatus up;
    up.up = true;
    const auto names = SourcesNamed(cabinet.families(up));
    EXPECT_NE(std::find(names.begin(), names.end(), "phase1=Phase 1 Hauptverteiler"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "temperature=Temperatur"), names.end())
        << "a source without a name on the device keeps its own";
    // rfind from position 0 matches only a prefix, so a source would be found here under whatever
    // name follows the equals sign.
    for (const std::string absent : {"digital2", "digital3"})
        EXPECT_TRUE(
            std::none_of(names.begin(), names.end(), [&](const std::string& n) { return n.rfind(absent, 0) == 0; }))
            << absent << " is not in use";
    const auto readName = std::count_if(requests.begin(), requests.end(),
                                        [](const std::string& r) { return r.rfind("ReadName", 0) == 0; });
    EXPECT_EQ(readName, 2 * 10) << "12 named inputs less the two not in use, at each initialisation";
}

TEST_F(DeviceCabinetTest, AFailedOpenGivesThePortsReasonOnlyWhenThePortDoesNotOpen)
{
    // Opening the device fails in both ticks; only the probe's answer changes, and it decides
    // between the two texts.
    device.opens = false;
    cabinet::WatchOutcome outcome = cabinet.tick();
    ASSERT_TRUE(outcome.Problem.has_value());
    EXPECT_EQ(ProblemText(*outcome.Problem), "cannot open the port: /dev/ttyUSB0: the library's reason");
    probeError = 0;  // the port opens: the device is silent
    outcome = cabinet.tick();
    ASSERT_TRUE(outcome.Problem.has_value());
    EXPECT_EQ(ProblemText(*outcome.Problem), "no RMK40 answers on the port");
    EXPECT_FALSE(Has(cabinet.families(PollStatus {}), "rmk40_device_info"));
}

TEST_F(DeviceCabinetTest, EveryAttemptLetsThePortGoBeforeTheProbeAndCloseItBeforeTheNext)
{
    device.opens = false;
    EXPECT_TRUE(cabinet.tick().Problem.has_value());
    for (int attempt = 1; attempt <= 2; ++attempt) {
        EXPECT_TRUE(cabinet.tick().Problem.has_value());
        EXPECT_EQ(probedAfter.back(), "Close") << "attempt " << attempt;
    }
    // One probe for the first tick and one for each of the two in the loop.
    EXPECT_EQ(probedAfter, (std::vector<std::string> {"Close", "Close", "Close"}))
        << "a silent device's failed initialisation keeps the port locked: the probe would find it held";
}

TEST_F(DeviceCabinetTest, ATickWithAnyAnswerCountsAndKeepsWhatWasAnswered)
{
    ASSERT_TRUE(cabinet.tick().Answered.has_value());
    PollStatus up;
    up.up = true;
    EXPECT_TRUE(Has(cabinet.families(up), "rmk40_alarm_active"));

    // Once only a tick whose status answered counted; now any answer does, as
    // in every front end. Without the status, no alarms and no outputs.
    device.SetStatus("");
    // Temperature and humidity still answer, which is enough for the tick to count.
    const cabinet::WatchOutcome partial = cabinet.tick();
    EXPECT_TRUE(partial.Answered.has_value());
    auto families = cabinet.families(up);
    EXPECT_TRUE(Has(families, "rmk40_temperature_celsius"));
    EXPECT_FALSE(Has(families, "rmk40_alarm_active"));
    EXPECT_FALSE(Has(families, "rmk40_output_on"));

    Silent();
    const cabinet::WatchOutcome silent = cabinet.tick();
    EXPECT_FALSE(silent.Answered.has_value());
    EXPECT_TRUE(silent.Polled);
    // The status passed in still says up, yet the values of the earlier ticks must not be shown
    // again.
    families = cabinet.families(up);
    for (const char* name :
         {"rmk40_temperature_celsius", "rmk40_humidity_ratio", "rmk40_alarm_active", "rmk40_output_on"})
        EXPECT_FALSE(Has(families, name)) << name;
    EXPECT_FALSE(Has(cabinet.families(PollStatus {}), "rmk40_temperature_celsius")) << "nothing while down";
}

}  // namespace
}  // namespace rmk40::metrics
