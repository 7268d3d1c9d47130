// A source's alarm state read from its status mark, by the two rules the
// front ends use: rmk40ctl's (only "X" leaves it open) and the published
// values' (only a plain "0" or "1" says it).

#include "cabinet/AlarmStatus.h"

#include <gtest/gtest.h>

#include <string>

namespace rmk40 {
namespace {

struct MarkCase {
    char mark;
    Answer<bool> alarm;
    Answer<bool> marked;
};

TEST(AlarmStatusTest, EachMarkGivesTheStateOfItsSource)
{
    const MarkCase cases[] = {
        {'0', false, false},
        {'1', true, true},
        {'X', NoAnswer, NoAnswer},
        {'7', false, NoAnswer},  // the late reply of another request
    };
    const AlarmSource& digital2 = SourceOf(AlarmSourceKind::DigitalInput, 2);
    for (const MarkCase& c : cases) {
        std::string text(AlarmSourceCount, '0');
        text[static_cast<std::size_t>(digital2.Position)] = c.mark;
        const AlarmStatus status = AlarmStatus::FromText(text);
        EXPECT_EQ(status.AlarmOf(digital2), c.alarm) << c.mark;
        EXPECT_EQ(status.MarkedAlarmOf(digital2), c.marked) << c.mark;
        EXPECT_EQ(status.Clear(digital2.Position), c.mark == '0') << c.mark;
    }
}

TEST(AlarmStatusTest, ALostReplysTerminatorSaysNoStateButTheMarksBehindItStand)
{
    StatusMarks marks {};
    const std::string previous = "1X0000000000001";
    previous.copy(marks.data(), previous.size());
    marks[0] = '\0';
    const AlarmStatus status = AlarmStatus::FromBuffer(marks.data());
    EXPECT_EQ(status.MarkedAlarmOf(SourceOf(AlarmSourceKind::Humidity)), NoAnswer);
    EXPECT_EQ(status.AlarmOf(SourceOf(AlarmSourceKind::Temperature)), NoAnswer);
    EXPECT_EQ(status.MarkedAlarmOf(SourceOf(AlarmSourceKind::Security)), true);
}

}  // namespace
}  // namespace rmk40
