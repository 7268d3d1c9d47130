/*
 * Checks how times and dates are written for a locale or for explicit patterns. The time cases
 * form one table run through a single parameterized test, while the short date has a test for each
 * rule. Both fall back to the German form when the locale names no region.
 */
#include "app/platform/DateTimeFormat.h"

#include <gtest/gtest.h>

namespace rmk40 {
namespace {

const QDate kDate(1999, 12, 21);

// One row of the time table. The name becomes part of the test's name, so it may hold only letters
// and digits, and the expected text is read as UTF-8.
struct TimeCase {
    const char* name;
    DateTimeFormat format;
    QTime time;
    const char* expected;
};

class LongTime : public ::testing::TestWithParam<TimeCase> { };

TEST_P(LongTime, FollowsTheLocalesPattern)
{
    EXPECT_EQ(GetParam().format.LongTime(GetParam().time), QString::fromUtf8(GetParam().expected));
}

const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kUnitedStates(QLocale::English, QLocale::UnitedStates);

// The pattern decides the hour's width and the separator: 14:05:09 gives "2:05:09 PM" with h,
// "02:05:09 PM" with hh, and 9:05:09 gives "9.05.09" in Finnish. Other parts are fixed: the AM/PM
// mark comes last even if the pattern has it in front, seconds appear even for "HH:mm", and
// "HHmmss", having no separator, gets colons.
INSTANTIATE_TEST_SUITE_P(
    Locales, LongTime,
    ::testing::Values(TimeCase {"GermanAfternoon", DateTimeFormat(kGerman), QTime(14, 5, 9), "14:05:09"},
                      TimeCase {"GermanMorningKeepsLeadingZero", DateTimeFormat(kGerman), QTime(7, 0, 3), "07:00:03"},
                      TimeCase {"UsAfternoon", DateTimeFormat(kUnitedStates), QTime(14, 5, 9), "2:05:09 PM"},
                      TimeCase {"UsMidnight", DateTimeFormat(kUnitedStates), QTime(0, 0, 0), "12:00:00 AM"},
                      TimeCase {"UsNoon", DateTimeFormat(kUnitedStates), QTime(12, 30, 0), "12:30:00 PM"},
                      TimeCase {"UsMorning", DateTimeFormat(kUnitedStates), QTime(11, 59, 59), "11:59:59 AM"},
                      TimeCase {"NoRegionIsGerman", DateTimeFormat(QLocale::c()), QTime(7, 5, 9), "07:05:09"},
                      TimeCase {"FinnishSeparator", DateTimeFormat(QLocale(QLocale::Finnish, QLocale::Finland)),
                                QTime(9, 5, 9), "9.05.09"},
                      TimeCase {"TwelveHourWithLeadingZero", DateTimeFormat(kUnitedStates, "M/d/yy", "hh:mm:ss AP"),
                                QTime(14, 5, 9), "02:05:09 PM"},
                      TimeCase {"AmPmInFrontStillFollows", DateTimeFormat(kUnitedStates, "M/d/yy", "AP h:mm:ss"),
                                QTime(1, 2, 3), "1:02:03 AM"},
                      TimeCase {"QuotedSeparator", DateTimeFormat(kGerman, "dd.MM.yy", "HH'h'mm'h'ss"), QTime(14, 5, 9),
                                "14h05h09"},
                      TimeCase {"NoSeparatorFallsBackToColon", DateTimeFormat(kGerman, "dd.MM.yy", "HHmmss"),
                                QTime(14, 5, 9), "14:05:09"},
                      TimeCase {"SecondsAlwaysShownEvenIfThePatternHasNone",
                                DateTimeFormat(kGerman, "dd.MM.yy", "HH:mm"), QTime(14, 5, 9), "14:05:09"}),
    [](const ::testing::TestParamInfo<TimeCase>& info) { return std::string(info.param.name); });

// Day and month keep their leading zeros and the year is cut to two digits, so 2 January 2003
// becomes "02.01.03".
TEST(ShortDate, GermanHasTwoDigitYear)
{
    EXPECT_EQ(DateTimeFormat(kGerman).ShortDate(kDate), QStringLiteral("21.12.99"));
    EXPECT_EQ(DateTimeFormat(kGerman).ShortDate(QDate(2003, 1, 2)), QStringLiteral("02.01.03"));
}

// LANG=C.UTF-8 and the like give no regional setting: German, not "21 Dec 1999".
TEST(ShortDate, NoRegionIsGerman)
{
    // The C locale is built in two ways here, by QLocale::c() and by language, and both must be
    // recognised as having no region.
    EXPECT_EQ(DateTimeFormat(QLocale::c()).ShortDate(kDate), QStringLiteral("21.12.99"));
    EXPECT_EQ(DateTimeFormat(QLocale(QLocale::C)).ShortDate(QDate(2026, 1, 2)), QStringLiteral("02.01.26"));
}

TEST(ShortDate, UnitedStatesMonthFirst)
{
    EXPECT_EQ(DateTimeFormat(kUnitedStates).ShortDate(kDate), QStringLiteral("12/21/99"));
}

TEST(ShortDate, ExplicitPattern)
{
    // A given pattern replaces the locale's own, so the German locale writes a four-digit year
    // here.
    EXPECT_EQ(DateTimeFormat(kGerman, "yyyy-MM-dd", "HH:mm:ss").ShortDate(kDate), QStringLiteral("1999-12-21"));
}

}  // namespace
}  // namespace rmk40
