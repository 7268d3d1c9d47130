// The check's state and line from one tick's answers.

#include "tools/ctl/CheckReport.h"

#include <gtest/gtest.h>

#include <string>

namespace rmk40::ctl {
namespace {

// A tick at 24 °C and 48 %, phases 230 V and 229 V, phase 3 absent, fan at
// 25 °C, temperature alarm at 40 °C, humidity alarm at 90 %.
Snapshot QuietTick()
{
    Snapshot tick;
    // The X at index 4 is phase 3, not in use; a 1 marks a raised alarm.
    tick.Status = AlarmStatus::FromText("0000X0000000000");
    tick.Temperature = 24;
    tick.Humidity = 48;
    // These are step indexes, not degrees or percent: step 1 of the temperature alarm appears
    // below as 40, step 0 of the humidity alarm as 90.
    tick.Thresholds = {0, 1, 0};  // by Threshold: fan, temperature alarm, humidity alarm
    tick.Phases = {230, 229, NoAnswer};
    return tick;
}

TEST(CheckReport, StatesAndLines)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; each one edits
        // the quiet tick it is handed.
        void (*change)(Snapshot&);
        CheckState state;
        std::string line;
    };
    // Index 0 is humidity, 1 temperature, 11 digital1 and 14 security, so "1000X0000001001" names
    // three sources. Indexes 9 and 10 belong to no source, which is why marks there leave the
    // state Ok.
    const Case cases[] = {
        {"quiet", [](Snapshot&) {}, CheckState::Ok,
         "RMK40 OK - 24 °C, 48 % | temperature=24;;40 humidity=48%;;90 phase1=230 phase2=229"},
        {"alarms name their sources", [](Snapshot& t) { t.Status = AlarmStatus::FromText("1000X0000001001"); },
         CheckState::Critical,
         "RMK40 CRITICAL - alarm: humidity, digital1, security - 24 °C, 48 % | temperature=24;;40 humidity=48%;;90 "
         "phase1=230 phase2=229"},
        {"a mark at a position without meaning is no alarm",
         [](Snapshot& t) { t.Status = AlarmStatus::FromText("0000X0000110000"); }, CheckState::Ok,
         "RMK40 OK - 24 °C, 48 % | temperature=24;;40 humidity=48%;;90 phase1=230 phase2=229"},
        {"temperature at its alarm threshold without alarm", [](Snapshot& t) { t.Temperature = 40; },
         CheckState::Warning,
         "RMK40 WARNING - alarm threshold reached: temperature - 40 °C, 48 % | temperature=40;;40 humidity=48%;;90 "
         "phase1=230 phase2=229"},
        {"humidity above its alarm threshold without alarm", [](Snapshot& t) { t.Humidity = 93; }, CheckState::Warning,
         "RMK40 WARNING - alarm threshold reached: humidity - 24 °C, 93 % | temperature=24;;40 humidity=93%;;90 "
         "phase1=230 phase2=229"},
        {"the alarm outranks the warning",
         [](Snapshot& t) {
             // 45 against a threshold of 40 would be a warning by itself; with the mark at index 1
             // the state is Critical and the line drops the threshold text.
             t.Temperature = 45;
             t.Status = AlarmStatus::FromText("0100X0000000000");
         },
         CheckState::Critical,
         "RMK40 CRITICAL - alarm: temperature - 45 °C, 48 % | temperature=45;;40 humidity=48%;;90 phase1=230 "
         "phase2=229"},
        {"unanswered values and thresholds stay out",
         [](Snapshot& t) {
             // An unanswered value shows as a dash in the readable part but loses its whole item
             // after the bar. Without its threshold, temperature=24 also loses the ;;40.
             t.Humidity = NoAnswer;
             t.Thresholds = {NoAnswer, NoAnswer, NoAnswer};
             t.Phases[1] = NoAnswer;
         },
         CheckState::Ok, "RMK40 OK - 24 °C, — % | temperature=24 phase1=230"},
        {"no measurement at all",
         [](Snapshot& t) {
             // Only the status is carried over, so the state stays Ok with nothing measured, and
             // no bar follows the dashes.
             Snapshot bare;
             bare.Status = t.Status;
             t = bare;
         },
         CheckState::Ok, "RMK40 OK - — °C, — %"},
        {"status unanswered", [](Snapshot& t) { t.Status = AlarmStatus::FromBuffer(nullptr); }, CheckState::Unknown,
         "RMK40 UNKNOWN - the RMK40 did not answer the alarm status"},
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh tick, so no change leaks into the next case.
        Snapshot tick = QuietTick();
        c.change(tick);
        const CheckResult result = CheckOf(tick);
        EXPECT_EQ(result.State, c.state) << c.what;
        EXPECT_EQ(result.Line, c.line) << c.what;
    }
}

}  // namespace
}  // namespace rmk40::ctl
