// The reactions table of a cabinet: the program and its arguments per alarm
// source, and every mistake named by file, line and key.

#include "service/ReactionConfig.h"
#include "service/DaemonConfig.h"

#include <gtest/gtest.h>

namespace rmk40::service {
namespace {

const char* const kCabinet = "[cabinet.c1]\nport = \"COM1\"\n[cabinet.c1.reactions]\n";

TEST(ReactionConfig, EachSourceKeyHoldsTheProgramAndItsArgumentsInThePollingCyclesOrder)
{
    // The file names ups1_battery before temperature, the reverse of the expected result, so
    // keeping the file's order would fail the test.
    const auto parsed = ParseConfig(std::string(kCabinet)
                                        + "ups1_battery = [\"/usr/local/bin/page-oncall\", \"--cabinet\", "
                                          "\"{cabinet}\"]\n"
                                          "temperature = [\"logger\"]\n"
                                          "[cabinet.c2]\nport = \"COM2\"\n",
                                    "f.toml");
    // The text after << is evaluated only when the assertion fails, so std::get does not throw for
    // a good configuration.
    ASSERT_TRUE(std::holds_alternative<DaemonConfig>(parsed)) << std::get<ConfigError>(parsed).message;
    const DaemonConfig& config = std::get<DaemonConfig>(parsed);
    ASSERT_EQ(config.cabinets.size(), 2u);
    // Sorted by source: temperature comes before ups1_battery in ReactionSourceNames. The
    // placeholder {cabinet} is still unfilled here, as filling it in needs an event.
    const std::vector<CabinetReaction> expected {
        {SourceNamed("temperature"), {"logger"}},
        {SourceNamed("ups1_battery"), {"/usr/local/bin/page-oncall", "--cabinet", "{cabinet}"}},
    };
    EXPECT_EQ(config.cabinets[0].reactions, expected);
    // A cabinet without a reactions table is valid and simply has none.
    EXPECT_TRUE(config.cabinets[1].reactions.empty());
    EXPECT_FALSE(config.cabinets[0].sameWatch(config.cabinets[1]));
}

TEST(ReactionConfig, EveryMistakeNamesFileLineAndKey)
{
    const struct {
        std::string table;
        // Only the beginning of the message; the rest, such as the remaining source names, is not
        // compared.
        const char* message;
    } cases[] = {
        {"ups3_battery = [\"/bin/true\"]\n",
         "f.toml:4: cabinet.c1.reactions.ups3_battery: no such alarm source; one of "
         "humidity, temperature, phase1"},
        {"\nspare9 = [\"/bin/true\"]\n", "f.toml:5: cabinet.c1.reactions.spare9: no such alarm source"},
        {"temperature = \"/bin/true --now\"\n",
         "f.toml:4: cabinet.c1.reactions.temperature: expected the program and its arguments as an array of texts"},
        {"temperature = [\"/bin/true\", 3]\n", "f.toml:4: cabinet.c1.reactions.temperature: expected the program"},
        {"temperature = []\n", "f.toml:4: cabinet.c1.reactions.temperature: expected the program"},
        {"temperature = [\"\", \"x\"]\n", "f.toml:4: cabinet.c1.reactions.temperature: the program's name is empty"},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseConfig(kCabinet + c.table, "f.toml");
        ASSERT_TRUE(std::holds_alternative<ConfigError>(parsed)) << c.table;
        EXPECT_EQ(std::get<ConfigError>(parsed).message.rfind(c.message, 0), 0u)
            << c.table << " -> " << std::get<ConfigError>(parsed).message;
    }
    // Written out in full because kCabinet already opens the table, and here reactions must be a
    // plain value.
    const auto notATable = ParseConfig("[cabinet.c1]\nport = \"COM1\"\nreactions = 3\n", "f.toml");
    ASSERT_TRUE(std::holds_alternative<ConfigError>(notATable));
    EXPECT_EQ(std::get<ConfigError>(notATable).message,
              "f.toml:3: cabinet.c1.reactions: expected a table [cabinet.c1.reactions]");
}

TEST(ReactionConfig, TheKeysAreTheEvaluatedSourcesMachineNames)
{
    // Names and order are both fixed here. The names are the keys users write in their files, so a
    // renamed source would make existing files fail to load.
    EXPECT_EQ(ReactionSourceNames(),
              "humidity, temperature, phase1, phase2, phase3, ups1_battery, ups1_mains, ups2_battery, ups2_mains, "
              "digital1, digital2, digital3, security");
}

TEST(CabinetReaction, PlaceholdersAndEnvironmentTellTheEvent)
{
    // The third value tells begin from end: false becomes "end" in the arguments and in
    // RMK40_EVENT.
    const ReactionEvent event {"serverraum-nord", SourceNamed("ups1_battery"), false, "APC-Battery - OK !",
                               "APC-Battery"};
    // Several placeholders may share one argument. An unknown one such as {other} and a brace that
    // is never closed stay as written and are no error.
    EXPECT_EQ(
        ReactionArguments({"/bin/page", "{cabinet}/{source}", "{event}", "{text}", "{name}", "{other} {", "{"}, event),
        (std::vector<std::string> {"/bin/page", "serverraum-nord/ups1_battery", "end", "APC-Battery - OK !",
                                   "APC-Battery", "{other} {", "{"}));
    EXPECT_EQ(
        ReactionEnvironment(event),
        (std::vector<std::string> {"RMK40_CABINET=serverraum-nord", "RMK40_SOURCE=ups1_battery", "RMK40_EVENT=end",
                                   "RMK40_TEXT=APC-Battery - OK !", "RMK40_NAME=APC-Battery"}));
    // The name is itself the text "{cabinet}". Replacing placeholders one after another over the
    // whole argument could turn it into "c1"; a single pass leaves it alone.
    const ReactionEvent named {"c1", SourceNamed("digital1"), true, "{cabinet} - Alarm !", "{cabinet}"};
    EXPECT_EQ(ReactionArguments({"{name}:{event}"}, named), (std::vector<std::string> {"{cabinet}:begin"}))
        << "a value is put in as it is, never filled in again";
}

}  // namespace
}  // namespace rmk40::service
