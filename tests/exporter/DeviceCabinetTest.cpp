/*
 * Runs a DeviceCabinet against a FakeDevice, so its port handling, polling and published metrics
 * are checked without a serial line. Each test scripts the fake's answers, calls reinitialise or
 * poll, then looks at the families the cabinet publishes or the requests the fake recorded.
 * Readings appear only after an answered poll and while the PollStatus passed in says up.
 */
#include "exporter/DeviceCabinet.h"

#include "tests/support/FakeDevice.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace rmk40::exporter {
namespace {

using rmk40::test::FakeDevice;

// Matches the family name alone, so a family without any metric still counts as present.
bool Has(const PublishedMetrics::Families& families, const std::string& name)
{
    return std::any_of(families.begin(), families.end(), [&](const auto& f) { return f.name == name; });
}

std::vector<std::string> SourcesNamed(const PublishedMetrics::Families& families)
{
    std::vector<std::string> sources;
    // Labels are taken by position: the second is the source and the first its name, giving
    // "phase1=Phase 1 Hauptverteiler". Changing the label order in the exporter breaks the
    // comparisons here.
    for (const auto& family : families)
        if (family.name == "rmk40_source_info")
            for (const auto& metric : family.metric)
                sources.push_back(metric.label[1].value + "=" + metric.label[0].value);
    return sources;
}

struct DeviceCabinetTest : ::testing::Test {
    FakeDevice device;
    std::string problem = "/dev/ttyUSB0: No such file or directory";
    // The callback reads problem when it is called, so a test can change the text after
    // construction. The device stands before the cabinet because members are constructed in
    // declaration order.
    DeviceCabinet cabinet {device, 4, [this](int) { return problem; }};

    void SetUp() override
    {
        // The X at indexes 12 and 13 marks digital2 and digital3 as not in use.
        device.SetStatus("000000000000XX0");
        device.identity[IdentityField::Model] = "RMK40";
        device.names[NamedInput::Phase1] = "Phase 1 Hauptverteiler";
        device.names[NamedInput::Digital1] = "Rauchmelder";
        device.temperature = 24;
        device.humidity = 45;
    }
};

TEST_F(DeviceCabinetTest, ReinitialisingClosesAndOpensTheSamePortAndReadsTheNamesOfInputsInUse)
{
    ASSERT_EQ(cabinet.reinitialise(), std::nullopt);
    ASSERT_EQ(cabinet.reinitialise(), std::nullopt);
    const auto requests = device.TakeRequests();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[0], "Open 4");
    // Two initialisations give one Close, since the first has no open port to close.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "Close"), 1);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "Open 4"), 2);
    const auto names = SourcesNamed(cabinet.families(PollStatus {}));
    EXPECT_NE(std::find(names.begin(), names.end(), "phase1=Phase 1 Hauptverteiler"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "temperature=Temperatur"), names.end())
        << "a source without a name on the device keeps its own";
    for (const std::string absent : {"digital2", "digital3"})
        EXPECT_TRUE(
            std::none_of(names.begin(), names.end(), [&](const std::string& n) { return n.rfind(absent, 0) == 0; }))
            << absent << " is not in use";
    const auto readName = std::count_if(requests.begin(), requests.end(),
                                        [](const std::string& r) { return r.rfind("ReadName", 0) == 0; });
    EXPECT_EQ(readName, 2 * 9) << "11 named inputs less the two not in use, at each initialisation";
}

TEST_F(DeviceCabinetTest, AFailedOpenGivesThePortProblemOrSaysNoDeviceAnswers)
{
    device.opens = false;
    EXPECT_EQ(cabinet.reinitialise(), "cannot open the port: " + problem);
    // With no port problem to report, the same failed open must give the other message.
    problem.clear();
    EXPECT_EQ(cabinet.reinitialise(), "no RMK40 answers on the port");
    EXPECT_FALSE(Has(cabinet.families(PollStatus {}), "rmk40_device_info"));
}

TEST_F(DeviceCabinetTest, AnUnansweredStatusKeepsNothingOfTheTick)
{
    ASSERT_EQ(cabinet.reinitialise(), std::nullopt);
    PollStatus up;
    up.up = true;
    // Before :: only namespaces and types are looked up, so cabinet:: is not the fixture's member.
    ASSERT_EQ(cabinet.poll(), cabinet::TickOutcome::Answered);
    EXPECT_TRUE(Has(cabinet.families(up), "rmk40_temperature_celsius"));

    device.SetStatus("");  // the library then reads 0 °C: not a measurement
    EXPECT_EQ(cabinet.poll(), cabinet::TickOutcome::Unanswered);
    const auto families = cabinet.families(up);
    for (const char* name :
         {"rmk40_temperature_celsius", "rmk40_humidity_ratio", "rmk40_alarm_active", "rmk40_output_on"})
        EXPECT_FALSE(Has(families, name)) << name;

    // An answered poll first, so that there is a reading to forget.
    device.SetStatus("000000000000XX0");
    ASSERT_EQ(cabinet.poll(), cabinet::TickOutcome::Answered);
    cabinet.forgetReadings();
    EXPECT_FALSE(Has(cabinet.families(up), "rmk40_temperature_celsius"));
    // Polled again so that only the down status can explain the missing temperature.
    ASSERT_EQ(cabinet.poll(), cabinet::TickOutcome::Answered);
    EXPECT_FALSE(Has(cabinet.families(PollStatus {}), "rmk40_temperature_celsius")) << "nothing while down";
}

}  // namespace
}  // namespace rmk40::exporter
