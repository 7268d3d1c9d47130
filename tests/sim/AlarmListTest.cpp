/*
 * Checks the alarm list that the simulated cabinet derives from its measurements, thresholds,
 * inputs and raised alarms. The list is text with 15 fields separated by commas, for positions 0
 * to 14: 1 for an alarm, 0 for none, and nothing for an input that is not in use. Each case
 * changes a fresh cabinet through its setUp function, and the whole text is then compared, so an
 * alarm at a wrong position fails too. A separate test covers the slow drift of the readings.
 */
#include "sim/Cabinet.h"

#include <gtest/gtest.h>

#include <functional>

namespace rmk40sim {
namespace {

// The text in what also becomes the test's name, through the generator at the end of the case
// list, so no two cases may share it.
struct AlarmCase {
    const char* what;
    std::function<void(Cabinet&)> setUp;
    const char* expected;
};

class AlarmListTest : public ::testing::TestWithParam<AlarmCase> { };

TEST_P(AlarmListTest, DerivesTheList)
{
    // A fixed time keeps the results independent of the clock.
    const TimePoint t0 {};
    Cabinet cabinet(t0);
    // With drift on, the readings would move away from the values that the cases set.
    cabinet.setDrift(false);
    // Position 4 would be an empty field with phase 3 out of use, and the case with a high phase 3
    // needs it.
    cabinet.setInUse(kPhase3, true);
    GetParam().setUp(cabinet);
    EXPECT_EQ(cabinet.alarmList(t0), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AlarmListTest,
                         ::testing::Values(AlarmCase {"quiet", [](Cabinet&) {}, "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
                                           AlarmCase {"temperature at threshold",
                                                      [](Cabinet& c) { c.setTemperatureF(95); },
                                                      "0,1,0,0,0,0,0,0,0,0,0,0,0,0,0"},
                                           AlarmCase {"temperature below raised threshold",
                                                      [](Cabinet& c) {
                                                          // 100 °F would be an alarm at the initial threshold,
                                                          // as 95 °F already is in the case above. Raising the
                                                          // threshold to 104 silences it.
                                                          c.setTemperatureF(100);
                                                          c.setThreshold("2404", "104");
                                                      },
                                                      "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
                                           AlarmCase {"humidity at threshold", [](Cabinet& c) { c.setHumidity(90); },
                                                      "1,0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
                                           AlarmCase {"humidity under 95 threshold",
                                                      [](Cabinet& c) {
                                                          // 93 % lies above the initial threshold of 90 and
                                                          // below the new one of 95.
                                                          c.setHumidity(93);
                                                          c.setThreshold("2402", "095");
                                                      },
                                                      "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
                                           AlarmCase {"phase low and high",
                                                      [](Cabinet& c) {
                                                          // Phases count from 0 here and take positions 2 to
                                                          // 4. 206 V is too low, 207 V is still accepted and
                                                          // 254 V is too high, which gives 1,0,1.
                                                          c.setPhaseVolts(0, 206);
                                                          c.setPhaseVolts(1, 207);
                                                          c.setPhaseVolts(2, 254);
                                                      },
                                                      "0,0,1,0,1,0,0,0,0,0,0,0,0,0,0"},
                                           AlarmCase {"inputs",
                                                      [](Cabinet& c) {
                                                          // The four inputs land at positions 5, 8, 12 and 14,
                                                          // in the order listed.
                                                          for (int p : {kUps1Battery, kUps2Mains, kDigital2, kSecurity})
                                                              c.setInputActive(p, true);
                                                      },
                                                      "0,0,0,0,0,1,0,0,1,0,0,0,1,0,1"},
                                           AlarmCase {"raised spare positions",
                                                      [](Cabinet& c) {
                                                          // No measurement or input in these cases sets
                                                          // positions 9 and 10, so they are raised directly.
                                                          c.raiseAlarm(9, true);
                                                          c.raiseAlarm(10, true);
                                                      },
                                                      "0,0,0,0,0,0,0,0,0,1,1,0,0,0,0"},
                                           AlarmCase {"digital 3 unused, phase 1 out of band",
                                                      [](Cabinet& c) {
                                                          // Position 13 becomes empty, and the low voltage of
                                                          // phase 1 still shows at position 2.
                                                          c.setInUse(kDigital3, false);
                                                          c.setPhaseVolts(0, 190);
                                                      },
                                                      "0,0,1,0,0,0,0,0,0,0,0,0,0,,0"},
                                           AlarmCase {"unused input hides its alarm",
                                                      [](Cabinet& c) {
                                                          // The input is made active before it is taken out of
                                                          // use, so the empty field at position 7 shows that
                                                          // being unused outweighs an active alarm.
                                                          c.setInputActive(kUps2Battery, true);
                                                          c.setInUse(kUps2Battery, false);
                                                          c.setInUse(kUps2Mains, false);
                                                      },
                                                      "0,0,0,0,0,0,0,,,0,0,0,0,0,0"}),
                         [](const auto& info) {
                             // Test names may hold letters, digits and underscores, so "phase low
                             // and high" becomes phase_low_and_high. The cast is needed because
                             // isalnum is undefined for negative char values.
                             std::string name = info.param.what;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(CabinetTest, DriftStaysPlausibleAndStopsWhenOff)
{
    const TimePoint t0 {};
    Cabinet cabinet(t0);
    // Samples half an hour of drift: the temperature may move within 72 to 79 °F and phase 1
    // within 3 V of 230.
    for (int minute = 0; minute < 30; ++minute) {
        const TimePoint t = t0 + std::chrono::minutes(minute);
        EXPECT_GE(cabinet.temperatureF(t), 72);
        EXPECT_LE(cabinet.temperatureF(t), 79);
        EXPECT_NEAR(cabinet.phaseVolts(0, t), 230, 3);
    }
    // With drift off the readings are fixed at 75 °F and 45 %, whatever time is asked for.
    cabinet.setDrift(false);
    EXPECT_EQ(cabinet.temperatureF(t0 + std::chrono::minutes(3)), 75);
    EXPECT_EQ(cabinet.humidity(t0 + std::chrono::minutes(7)), 45);
}

}  // namespace
}  // namespace rmk40sim
