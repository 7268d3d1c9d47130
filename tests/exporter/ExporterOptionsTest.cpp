/*
 * Feeds argument lists to ParseCommandLine and checks which alternative of the ParsedCommandLine
 * variant comes back: ExporterOptions with its fields, UsageError with its message, or ShowHelp
 * and ShowVersion. The accepted and refused lines sit in tables, so a new spelling or refusal is
 * one more row. The ASSERT in each loop ends the test at the first row with the wrong alternative,
 * because get_if has then given a null pointer.
 */
#include "exporter/ExporterOptions.h"

#include <gtest/gtest.h>

namespace rmk40::exporter {
namespace {

TEST(ExporterOptions, PortsListenAddressesAndIntervals)
{
    const struct {
        std::vector<std::string> arguments;
        int portIndex;
        const char* devicePath;
        const char* listen;
        int intervalMs;
    } cases[] = {
        {{"--port", "COM1"}, 0, "", "127.0.0.1:9745", 2000},
        {{"--port", "COM9", "--listen", "0.0.0.0:9800"}, 8, "", "0.0.0.0:9800", 2000},
        {{"--port=/dev/ttyUSB0", "--interval=5"}, 0, "/dev/ttyUSB0", "127.0.0.1:9745", 5000},
        {{"--interval", "1.5", "--port", "/dev/serial/by-id/usb-x", "--listen", "[::1]:9745"},
         0,
         "/dev/serial/by-id/usb-x",
         "[::1]:9745",
         1500},
        {{"--port", "com3", "--listen", "127.0.0.1:0"}, 2, "", "127.0.0.1:0", 2000},
        {{"--port", "nut://mon@rmk40d.site:3494/cab1"}, 0, "nut://mon@rmk40d.site:3494/cab1", "127.0.0.1:9745", 2000},
    };
    for (const auto& c : cases) {
        const ParsedCommandLine parsed = ParseCommandLine(c.arguments);
        const auto* options = std::get_if<ExporterOptions>(&parsed);
        ASSERT_NE(options, nullptr) << c.arguments[0] << " " << c.arguments[1];
        EXPECT_EQ(options->portIndex, c.portIndex);
        EXPECT_EQ(options->devicePath, c.devicePath);
        EXPECT_EQ(options->listen, c.listen);
        EXPECT_EQ(options->interval.count(), c.intervalMs);
    }
}

TEST(ExporterOptions, BadCommandLinesSayWhatIsWrong)
{
    const struct {
        std::vector<std::string> arguments;
        const char* messagePart;
    } cases[] = {
        {{}, "--port is required"},
        {{"--port"}, "needs a value"},
        {{"--port", "COM0"}, "neither COM1..COM9"},
        {{"--port", "COM10"}, "neither COM1..COM9"},
        {{"--port", "ttyUSB0"}, "absolute device path"},
        {{"--port", "COM1", "--listen", "9745"}, "is not ADDRESS:PORT"},
        {{"--port", "COM1", "--listen", "127.0.0.1:70000"}, "is not ADDRESS:PORT"},
        {{"--port", "COM1", "--listen", "::1:9745"}, "is not ADDRESS:PORT"},
        {{"--port", "COM1", "--listen", "127.0.0.1:97x"}, "is not ADDRESS:PORT"},
        {{"--port", "COM1", "--interval", "0"}, "from 1 to 3600"},
        {{"--port", "COM1", "--interval", "2s"}, "from 1 to 3600"},
        {{"--port", "COM1", "--interval", "nan"}, "from 1 to 3600"},
        {{"--port", "COM1", "--verbose"}, "unknown option '--verbose'"},
    };
    for (const auto& c : cases) {
        const ParsedCommandLine parsed = ParseCommandLine(c.arguments);
        const auto* error = std::get_if<UsageError>(&parsed);
        // The first row has no arguments, and back() on an empty vector is undefined, hence the
        // substitute text.
        ASSERT_NE(error, nullptr) << (c.arguments.empty() ? "(none)" : c.arguments.back());
        EXPECT_NE(error->message.find(c.messagePart), std::string::npos) << error->message;
    }
}

TEST(ExporterOptions, HelpAndVersionWinOverEverythingElse)
{
    // Position does not matter: -h comes after a complete port setting, --version before an option
    // that would otherwise be refused.
    EXPECT_TRUE(std::holds_alternative<ShowHelp>(ParseCommandLine({"--port", "COM1", "-h"})));
    EXPECT_TRUE(std::holds_alternative<ShowHelp>(ParseCommandLine({"--help"})));
    EXPECT_TRUE(std::holds_alternative<ShowVersion>(ParseCommandLine({"--version", "--bogus"})));
}

}  // namespace
}  // namespace rmk40::exporter
