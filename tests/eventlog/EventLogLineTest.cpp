/*
 * Pins the exact text of event log lines for alarms that begin or end and for the clearing of the
 * log. A fixed moment is first turned into a stamp by a locale-bound format, and that stamp is
 * then passed with a position and a caption to the functions that build the line, so no clock is
 * involved. The parameterised suite covers the positions that have a line. The plain tests cover
 * positions without one, an empty caption and a locale with a twelve-hour clock.
 */
#include "app/eventlog/EventLogLine.h"

#include <gtest/gtest.h>

#include <string>

namespace rmk40 {
namespace {

// Minute 5 and second 9 show the zero padding, and an hour after noon tells the two clock styles
// apart: 14:05:09 in German, 2:05:09 PM in American English.
const QDateTime kMoment(QDate(1999, 12, 21), QTime(14, 5, 9));
const DateTimeFormat kGerman(QLocale(QLocale::German, QLocale::Germany));

struct SourceCase {
    int position;
    const char* caption;  // what the alarm table shows beside the LED
    const char* begin;    // expected text after the time stamp
    const char* end;
};

class LinePerPosition : public ::testing::TestWithParam<SourceCase> { };

TEST_P(LinePerPosition, BeginAndEnd)
{
    const SourceCase& c = GetParam();
    const QString stamp = EventLogLine::Stamp(kGerman, kMoment);
    // The expectations below put this same stamp on both sides, so a wrong stamp would cancel out
    // there. It has to be pinned to a literal first.
    ASSERT_EQ(stamp, QStringLiteral("21.12.99 at 14:05:09"));
    EXPECT_TRUE(EventLogLine::HasLine(c.position));
    EXPECT_EQ(EventLogLine::Begin(c.position, QString::fromUtf8(c.caption), stamp), stamp + QString::fromUtf8(c.begin));
    EXPECT_EQ(EventLogLine::End(c.position, QString::fromUtf8(c.caption), stamp), stamp + QString::fromUtf8(c.end));
}

// Begin and end texts are listed separately because one cannot be derived from the other: position
// 14 has a different noun in each. The position also becomes the test name, such as Position14, so
// it must be unique and not negative.
INSTANTIATE_TEST_SUITE_P(
    AlarmSources, LinePerPosition,
    ::testing::Values(
        // Humidity, temperature and security ignore the caption.
        SourceCase {0, "Feuchte", ": Feuchtigkeit - Alarm !", ": Feuchtigkeit - OK !"},
        SourceCase {1, "Temp", ": Temperatur - Alarm !", ": Temperatur - OK !"},
        SourceCase {2, "Phase 1", ": Phase 1 - Alarm !", ": Phase 1 - OK !"},
        SourceCase {3, "Phase 2", ": Phase 2 - Alarm !", ": Phase 2 - OK !"},
        SourceCase {4, "Phase 3 nicht verwendet", ": Phase 3 nicht verwendet - Alarm !",
                    ": Phase 3 nicht verwendet - OK !"},
        SourceCase {5, "APC-Battery", ": APC-Battery - Alarm !", ": APC-Battery - OK !"},
        SourceCase {6, "Phase 1 mit Tr.-Schutz", ": Phase 1 mit Tr.-Schutz - Alarm !",
                    ": Phase 1 mit Tr.-Schutz - OK !"},
        SourceCase {7, "Talvorn-Battery", ": Talvorn-Battery - Alarm !", ": Talvorn-Battery - OK !"},
        SourceCase {8, "Phase 2 mit FI-Schutz", ": Phase 2 mit FI-Schutz - Alarm !", ": Phase 2 mit FI-Schutz - OK !"},
        SourceCase {11, "Rauchgas-Melder", ": Rauchgas-Melder - Alarm !", ": Rauchgas-Melder - OK !"},
        SourceCase {12, "Bewegungsmelder", ": Bewegungsmelder - Alarm !", ": Bewegungsmelder - OK !"},
        SourceCase {13, "Containertür", ": Containertür - Alarm !", ": Containertür - OK !"},
        SourceCase {14, "Code-Schloß", ": Sicherheits - Alarm !", ": Sicherheit - OK !"}),
    [](const ::testing::TestParamInfo<SourceCase>& info) { return "Position" + std::to_string(info.param.position); });

TEST(EventLogLine, PositionsWithoutLine)
{
    // -1 and 15 lie just outside the range 0 to 14, 9 and 10 are the gap within it, and 31 is far
    // beyond it.
    for (int position : {-1, 9, 10, 15, 31}) {
        EXPECT_FALSE(EventLogLine::HasLine(position)) << position;
        EXPECT_TRUE(EventLogLine::Begin(position, "x", "stamp").isEmpty()) << position;
        EXPECT_TRUE(EventLogLine::End(position, "x", "stamp").isEmpty()) << position;
    }
}

TEST(EventLogLine, EmptyCaptionStillGivesALine)
{
    // A device that did not answer a name query leaves the caption empty.
    EXPECT_EQ(EventLogLine::Begin(2, {}, "S"), QStringLiteral("S:  - Alarm !"));
}

TEST(EventLogLine, ClearedLineGerman)
{
    EXPECT_EQ(EventLogLine::Cleared(kGerman, kMoment), QString::fromUtf8("Cleared on 21.12.99 at 14:05:09 o´clock !"));
}

TEST(EventLogLine, TwelveHourLocale)
{
    const DateTimeFormat us(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(EventLogLine::Stamp(us, kMoment), QStringLiteral("12/21/99 at 2:05:09 PM"));
    // Just after midnight hour 0 must read 12 with AM, and day and month carry no leading zero
    // while the year keeps two digits: 1/2/00.
    EXPECT_EQ(EventLogLine::Cleared(us, QDateTime(QDate(2000, 1, 2), QTime(0, 7, 0))),
              QString::fromUtf8("Cleared on 1/2/00 at 12:07:00 AM o´clock !"));
}

}  // namespace
}  // namespace rmk40
