// The event texts as bytes of the log file: Windows-1252, the caption the
// front end passes, fixed words for humidity, temperature and security.

#include "cabinet/EventTexts.h"

#include <gtest/gtest.h>

namespace rmk40 {
namespace {

// Positions 0, 1 and 14 ignore the caption, and 14 even changes its word between begin and end. An
// empty caption still gives a line, with two spaces, while 9 and 15 give none; HasEventLine must
// agree with that.
TEST(EventTexts, BeginAndEndTextsInWindows1252)
{
    struct Case {
        int position;
        const char* caption;
        const char* begin;
        const char* end;
    };
    const Case cases[] = {
        {0, "Feuchte", ": Feuchtigkeit - Alarm !", ": Feuchtigkeit - OK !"},
        {1, "Temp", ": Temperatur - Alarm !", ": Temperatur - OK !"},
        {13, "Containert\xfcr", ": Containert\xfcr - Alarm !", ": Containert\xfcr - OK !"},
        {14, "Code-Schlo\xdf", ": Sicherheits - Alarm !", ": Sicherheit - OK !"},
        {2, "", ":  - Alarm !", ":  - OK !"},
        {9, "x", "", ""},
        {15, "x", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AlarmBeginText(c.position, c.caption), c.begin) << c.position;
        EXPECT_EQ(AlarmEndText(c.position, c.caption), c.end) << c.position;
        EXPECT_EQ(HasEventLine(c.position), *c.begin != '\0') << c.position;
    }
}

// The connection texts start with their own colon and space, so they are appended directly to the
// stamp.
TEST(EventTexts, ConnectionAndClearedLines)
{
    const std::string stamp = EventStamp("21.12.99", "14:05:09");
    EXPECT_EQ(stamp, "21.12.99 at 14:05:09");
    EXPECT_EQ(stamp + ConnectionLostText(), "21.12.99 at 14:05:09: Verbindung zur RMK40 unterbrochen !");
    EXPECT_EQ(stamp + ConnectionRegainedText(), "21.12.99 at 14:05:09: Verbindung zur RMK40 wiederhergestellt");
    // The literal is split because the c of "clock" is a hex digit and would otherwise be read as
    // part of the \xb4 escape.
    EXPECT_EQ(ClearedLine(stamp),
              "Cleared on 21.12.99 at 14:05:09 o\xb4"
              "clock !");
}

}  // namespace
}  // namespace rmk40
