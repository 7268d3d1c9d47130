// What rmk40ctl's command line sets.

#include "tools/ctl/CtlOptions.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace rmk40::ctl {
namespace {

TEST(CtlOptions, SoundCommandLines)
{
    struct Case {
        std::vector<std::string_view> arguments;
        Mode what;
        int com, count;
        bool json, watch;
    };
    const Case cases[] = {
        {{}, Mode::Read, 1, 0, false, false},
        {{"--com", "9", "--json"}, Mode::Read, 9, 0, true, false},
        {{"--watch", "--count", "5", "--com", "3"}, Mode::Read, 3, 5, false, true},
        {{"check"}, Mode::Check, 1, 0, false, false},
        {{"check", "--com", "2"}, Mode::Check, 2, 0, false, false},
        {{"--json", "--version", "--frobnicate"}, Mode::Version, 1, 0, true, false},
        {{"check", "-h"}, Mode::Help, 1, 0, false, false},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine parsed = ParseCommandLine(c.arguments);
        const std::string_view last = c.arguments.empty() ? "" : c.arguments.back();
        EXPECT_EQ(parsed.Error, "") << last;
        EXPECT_EQ(parsed.Options.What, c.what) << last;
        EXPECT_EQ(parsed.Options.Com, c.com) << last;
        EXPECT_EQ(parsed.Options.Count, c.count) << last;
        EXPECT_EQ(parsed.Options.Json, c.json) << last;
        EXPECT_EQ(parsed.Options.Watch, c.watch) << last;
    }
}

TEST(CtlOptions, ACountWithoutWatchIsRefused)
{
    for (const std::vector<std::string_view>& arguments :
         {std::vector<std::string_view> {"--count", "3"}, {"--json", "--count", "0", "--com", "2"}}) {
        const ParsedCommandLine parsed = ParseCommandLine(arguments);
        EXPECT_EQ(parsed.Error, "option '--count' goes only with --watch") << arguments.back();
    }
    EXPECT_EQ(ParseCommandLine({"--count", "3", "--watch"}).Error, "") << "--watch may come after --count";
}

TEST(CtlOptions, ACheckWordAfterOptionsIsNoCommand)
{
    const ParsedCommandLine parsed = ParseCommandLine({"--com", "2", "check"});
    EXPECT_EQ(parsed.Error, "unknown command 'check'");
}

}  // namespace
}  // namespace rmk40::ctl
