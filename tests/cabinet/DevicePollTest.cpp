/*
 * Checks how one poll turns single requests into a snapshot, with a fake device that records each
 * request and answers from plain fields. The status comes first, because its marks decide which
 * phases are asked later in the same poll. Those marks outlast the poll, so a lost status falls
 * back on the ones before it. The snapshot is a copy and does not follow later changes of the
 * device.
 */
#include "cabinet/Device.h"

#include "tests/support/FakeDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rmk40 {
namespace {

using test::FakeDevice;

// An X at position 4 marks phase 3 absent, which leaves 13 requests; without it Phase 2 is asked
// too, making 14. Outputs 1 and 2 appear twice, once right after the status and once after output
// 0. TakeRequests also empties the record, so the second count starts from nothing.
TEST(DevicePoll, AsksInThePollingCyclesOrderAndSkipsAbsentPhases)
{
    FakeDevice device;
    device.SetStatus("0000X0000000000");
    device.Poll();
    const std::vector<std::string> expected = {
        "Status",   "Output 1",    "Output 2",    "Output 0",    "Output 1", "Output 2", "Temperature",
        "Humidity", "Threshold 0", "Threshold 1", "Threshold 2", "Phase 0",  "Phase 1",
    };
    EXPECT_EQ(device.TakeRequests(), expected);

    device.SetStatus("000000000000000");
    device.Poll();
    EXPECT_EQ(device.TakeRequests().size(), 14u) << "all three phases in use: 14 requests";
}

// Gives silence a word of its own, so that an answered 0, as for the temperature alarm's threshold
// below, cannot pass for a missing answer.
std::string Shown(const Answer<int>& answer)
{
    return answer ? std::to_string(*answer) : "none";
}

std::string Shown(bool on)
{
    return on ? "on" : "off";
}

// Which answer of the tick lands in which field: every answer the fake gives
// is distinct from the others, so a field filled from the wrong request shows.
TEST(DevicePoll, TheSnapshotCarriesEveryAnswerAndACopyOfTheStatus)
{
    FakeDevice device;
    device.SetStatus("0100X0000000000");
    device.temperature = 31;
    device.humidity = 47;
    // Phase 3 holds 0 here but is marked absent, so the snapshot must show "none"; a "0" would
    // mean it had been asked.
    device.phases = {231, 229, 0};
    device.outputs[Output::Fan] = true;
    device.outputs[Output::Digital1] = true;
    device.thresholds[Threshold::Fan] = 2;
    device.thresholds[Threshold::HumidityAlarm] = NoAnswer;
    device.thresholds[Threshold::TemperatureAlarm] = 0;

    const Snapshot snapshot = device.Poll();
    device.SetStatus("111111111111111");  // the device's next answer changes nothing taken

    const struct {
        const char* field;
        std::string shown;
        const char* expected;
    } fields[] = {
        {"Status.Text", snapshot.Status.Text.value_or("none"), "0100X0000000000"},
        {"StatusAnswered", Shown(snapshot.StatusAnswered()), "on"},
        {"Status alarm at 1", Shown(snapshot.Status.Alarm(1)), "on"},
        {"Status alarm at 0", Shown(snapshot.Status.Alarm(0)), "off"},
        {"Status phase 3 absent", Shown(snapshot.Status.PhaseAbsent(2)), "on"},
        {"Temperature", Shown(snapshot.Temperature), "31"},
        {"EarlierTemperature", Shown(snapshot.EarlierTemperature), "none"},
        {"Humidity", Shown(snapshot.Humidity), "47"},
        {"Phases[0]", Shown(snapshot.Phases[0]), "231"},
        {"Phases[1]", Shown(snapshot.Phases[1]), "229"},
        {"Phases[2] (absent, not asked)", Shown(snapshot.Phases[2]), "none"},
        {"Outputs.Fan", Shown(snapshot.Outputs.Fan), "on"},
        {"Outputs.SecurityAlarm", Shown(snapshot.Outputs.SecurityAlarm), "off"},
        {"Outputs.Digital1", Shown(snapshot.Outputs.Digital1), "on"},
        {"OutputsAtStatus.SecurityAlarm", Shown(snapshot.OutputsAtStatus.SecurityAlarm), "off"},
        {"OutputsAtStatus.Digital1", Shown(snapshot.OutputsAtStatus.Digital1), "on"},
        {"Threshold Fan", Shown(snapshot.ThresholdOf(Threshold::Fan)), "2"},
        {"Threshold TemperatureAlarm", Shown(snapshot.ThresholdOf(Threshold::TemperatureAlarm)), "0"},
        {"Threshold HumidityAlarm", Shown(snapshot.ThresholdOf(Threshold::HumidityAlarm)), "none"},
    };
    for (const auto& f : fields)
        EXPECT_EQ(f.shown, f.expected) << f.field;
}

// The first poll is needed to record the absent mark. The second gets no status, and phase 3 is
// still skipped on the strength of that older mark.
TEST(DevicePoll, AnUnansweredStatusKeepsThePreviousMarksPastPosition0)
{
    FakeDevice device;
    device.SetStatus("0000X0000000000");
    device.Poll();
    device.SetStatus("");
    const Snapshot snapshot = device.Poll();
    EXPECT_FALSE(snapshot.StatusAnswered());
    EXPECT_TRUE(snapshot.Status.PhaseAbsent(2)) << "phase 3 stays marked absent, as in the library's buffer";
    EXPECT_EQ(snapshot.Phases[2], NoAnswer);
}

}  // namespace
}  // namespace rmk40
