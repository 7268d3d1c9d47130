// What rmk40ctl's command line sets.

#include "tools/ctl/CtlOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace rmk40::ctl {
namespace {

TEST(CtlOptions, SoundCommandLines)
{
    struct Case {
        std::vector<std::string_view> arguments;
        Mode what;
        std::string_view port;
        int count;
        bool json, watch;
    };
    // A later port option replaces an earlier one, so --com 2 followed by --port com4 gives com4,
    // spelled as typed. --version ends the parsing: --frobnicate after it raises no error, while
    // the --json before it stays set.
    const Case cases[] = {
        {{}, Mode::Read, "COM1", 0, false, false},
        {{"--com", "9", "--json"}, Mode::Read, "COM9", 0, true, false},
        {{"--watch", "--count", "5", "--com", "3"}, Mode::Read, "COM3", 5, false, true},
        {{"check"}, Mode::Check, "COM1", 0, false, false},
        {{"check", "--com", "2"}, Mode::Check, "COM2", 0, false, false},
        {{"--port", "/dev/ttyUSB0", "--json"}, Mode::Read, "/dev/ttyUSB0", 0, true, false},
        {{"check", "--port", "rfc2217://10.0.0.7:2001"}, Mode::Check, "rfc2217://10.0.0.7:2001", 0, false, false},
        {{"--port", "tcp://srv:4001?baud=9600", "--watch"}, Mode::Read, "tcp://srv:4001?baud=9600", 0, false, true},
        {{"--com", "2", "--port", "com4"}, Mode::Read, "com4", 0, false, false},
        {{"--json", "--version", "--frobnicate"}, Mode::Version, "COM1", 0, true, false},
        {{"check", "-h"}, Mode::Help, "COM1", 0, false, false},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine parsed = ParseCommandLine(c.arguments);
        // The last argument labels a failure; the empty command line has none, and back() on an
        // empty vector is undefined.
        const std::string_view last = c.arguments.empty() ? "" : c.arguments.back();
        EXPECT_EQ(parsed.Error, "") << last;
        EXPECT_EQ(parsed.Options.What, c.what) << last;
        EXPECT_EQ(parsed.Options.Port, c.port) << last;
        EXPECT_EQ(parsed.Options.Count, c.count) << last;
        EXPECT_EQ(parsed.Options.Json, c.json) << last;
        EXPECT_EQ(parsed.Options.Watch, c.watch) << last;
    }
}

TEST(CtlOptions, ACountWithoutWatchIsRefused)
{
    // The second command line has a count of 0, the same as the default, so the refusal must
    // depend on the option being given and not on its value.
    for (const std::vector<std::string_view>& arguments :
         {std::vector<std::string_view> {"--count", "3"}, {"--json", "--count", "0", "--com", "2"}}) {
        const ParsedCommandLine parsed = ParseCommandLine(arguments);
        EXPECT_EQ(parsed.Error, "option '--count' goes only with --watch") << arguments.back();
    }
    // The options may come in either order, so the parser can judge the pair only once it has seen
    // all arguments.
    EXPECT_EQ(ParseCommandLine({"--count", "3", "--watch"}).Error, "") << "--watch may come after --count";
}

TEST(CtlOptions, APortThatNamesNoPortIsRefused)
{
    // The names are a bare device name without a path, a COM number below 1, a scheme that is not
    // supported, and an empty name. The message quotes the name as given, so the empty one ends in
    // ''.
    for (const std::string_view name : {"ttyUSB0", "COM0", "http://srv:80", ""}) {
        const ParsedCommandLine parsed = ParseCommandLine({"--port", name});
        EXPECT_EQ(parsed.Error,
                  "option '--port' takes COM1..COM9, a device path, rfc2217://HOST:PORT, tcp://HOST:PORT?baud=N or "
                  "nut://[USER@]HOST[:PORT]/CABINET, not '"
                      + std::string(name) + "'")
            << name;
    }
    EXPECT_EQ(ParseCommandLine({"check", "--port", "/dev/ttyS0"}).Error, "") << "a port goes with check";
    // The address is kept whole, user and cabinet included.
    EXPECT_EQ(ParseCommandLine({"check", "--port", "nut://mon@rmk40d.site/cab1"}).Options.Port,
              "nut://mon@rmk40d.site/cab1")
        << "a cabinet that rmk40d holds";
}

TEST(CtlOptions, ACheckWordAfterOptionsIsNoCommand)
{
    // check counts as a command only in first place; after options it is refused with the same
    // message as any unknown word.
    const ParsedCommandLine parsed = ParseCommandLine({"--com", "2", "check"});
    EXPECT_EQ(parsed.Error, "unknown command 'check'");
}

}  // namespace
}  // namespace rmk40::ctl
