// The one line of a re-read: every kind of change in it, nothing changed
// said as such, and what waits for a restart raising its priority.

#include "service/ReloadLine.h"

#include <gtest/gtest.h>

namespace rmk40::service {
namespace {

// The hash is the same text for every user, so two users of one name can differ only in maySet.
// That makes "set" a changed user below and keeps "keep" out of the line.
NutUser User(const std::string& name, bool maySet = false)
{
    NutUser user;
    user.name = name;
    user.passwordHash = "$y$x";
    user.maySet = maySet;
    return user;
}

TEST(ReloadLine, SaysEveryChangeInOneLine)
{
    // The lists of changes stand in the order started, stopped, reactions changed. A name in both
    // of the first two is reported once, as restarted: neu, nord against nord, alt gives neu
    // started, alt stopped and nord restarted.
    const struct {
        CabinetChanges changes;
        std::vector<NutUser> before, after;
        bool restart;
        Priority priority;
        std::string text;
    } cases[] = {
        {{}, {User("a")}, {User("a")}, false, Priority::Info, "SIGHUP: configuration re-read: nothing changed"},
        {{{"new", "neu"}, {"old"}, {"cab1"}},
         {User("keep"), User("board"), User("set")},
         {User("keep"), User("monuser"), User("set", true)},
         false,
         Priority::Info,
         "SIGHUP: configuration re-read: cabinets started new, neu; cabinets stopped old; reactions changed of cab1; "
         "NUT users added monuser; removed board; changed set"},
        {{},
         {},
         {},
         true,
         Priority::Warning,
         "SIGHUP: configuration re-read: nothing changed; the listen addresses, limits and TLS change only with a "
         "restart"},
        {{{"neu", "nord"}, {"nord", "alt"}, {}},
         {},
         {},
         false,
         Priority::Info,
         "SIGHUP: configuration re-read: cabinets started neu; cabinets stopped alt; cabinets restarted nord"},
        {{{}, {"old"}, {}},
         {},
         {},
         true,
         Priority::Warning,
         "SIGHUP: configuration re-read: cabinets stopped old; the listen addresses, limits and TLS change only with "
         "a restart"},
    };
    for (const auto& c : cases) {
        const JournalLine line = ReloadLine(c.changes, UsersChange(c.before, c.after), c.restart);
        // The whole text is compared, so the order of the parts and their separators count too.
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.priority, c.priority) << c.text;
        EXPECT_EQ(line.event, "reload");
        // The cabinet field stays empty even where the text speaks of a single cabinet, as in the
        // last case.
        EXPECT_EQ(line.cabinet, "");
    }
}

}  // namespace
}  // namespace rmk40::service
