/*
 * Checks the table of alarm sources and the lookups built on it. The tests walk the whole table or
 * its evaluated part, looking for duplicates and empty texts, and then compare chosen rows with
 * the device's named inputs. Lookups by name and by position report a miss as nullptr, while the
 * lookup by kind and number throws.
 */
#include "cabinet/AlarmSources.h"
#include "cabinet/Device.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace rmk40 {
namespace {

TEST(AlarmSources, MachineNamesAreUniqueLowerCaseAndFoundAgain)
{
    std::set<std::string_view> seen;
    for (const AlarmSource& source : AlarmSources) {
        // insert gives false in second when the name is already there, which exposes a duplicate.
        EXPECT_TRUE(seen.insert(source.MachineName).second) << source.MachineName;
        for (char c : source.MachineName)
            EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') << source.MachineName;
        // Compares addresses: the lookup must return the table's own entry, not an equal copy.
        EXPECT_EQ(SourceNamed(source.MachineName), &source);
    }
    // The device has a named input for the door, but no alarm source carries that name.
    EXPECT_EQ(SourceNamed("door"), nullptr);
    EXPECT_EQ(SourceAt(-1), nullptr);
    // Positions run from 0 to AlarmSourceCount - 1, so the count itself is the first one past the
    // end.
    EXPECT_EQ(SourceAt(AlarmSourceCount), nullptr);
}

TEST(AlarmSources, EveryEvaluatedSourceHasItsBoardPlaceAndKeysThePositions9And10None)
{
    std::set<std::string_view> leds;
    // Starting at -1 lets position 0 pass, and the strict comparison rules out a position that
    // occurs twice.
    int last = -1;
    for (const AlarmSource* source : EvaluatedSources()) {
        EXPECT_GT(source->Position, last) << "the polling cycle's order is ascending";
        last = source->Position;
        EXPECT_TRUE(leds.insert(source->Led).second) << source->Led;
        EXPECT_FALSE(source->Caption.empty());
        EXPECT_FALSE(source->ReactionKey.empty());
        EXPECT_FALSE(source->SwitchKey.empty());
        EXPECT_FALSE(source->DefaultName.empty());
    }
    // Positions 9 and 10 are entries in the table all the same, so SourceAt gives a pointer that
    // can be dereferenced here.
    for (int position : {9, 10}) {
        const AlarmSource& spare = *SourceAt(position);
        EXPECT_FALSE(spare.Evaluated());
        EXPECT_TRUE(spare.Led.empty());
        EXPECT_TRUE(spare.ReactionKey.empty());
    }
}

// The captions that show the device's names are the ten inputs with a name
// cache entry; temperature, humidity and security keep their fixed texts.
TEST(AlarmSources, NamedInputsOfTheSources)
{
    struct Case {
        const char* machineName;
        Answer<NamedInput> input;
        // Kept apart from input because the two can differ: security has a named input, yet its
        // caption does not come from the device.
        bool namedByDevice;
    };
    const Case cases[] = {
        {"humidity", NoAnswer, false},
        {"temperature", NoAnswer, false},
        {"phase1", NamedInput::Phase1, true},
        {"phase3", NamedInput::Phase3, true},
        {"ups1_battery", NamedInput::Ups1Battery, true},
        {"ups1_mains", NamedInput::Ups1Mains, true},
        {"ups2_battery", NamedInput::Ups2Battery, true},
        {"ups2_mains", NamedInput::Ups2Mains, true},
        {"spare9", NoAnswer, false},
        {"digital1", NamedInput::Digital1, true},
        {"digital3", NamedInput::Digital3, true},
        {"security", NamedInput::Security, false},
    };
    for (const Case& c : cases) {
        const AlarmSource* source = SourceNamed(c.machineName);
        // Must stop the test, since the next lines dereference source.
        ASSERT_NE(source, nullptr) << c.machineName;
        EXPECT_EQ(NamedInputOf(*source), c.input) << c.machineName;
        EXPECT_EQ(source->NamedByDevice(), c.namedByDevice) << c.machineName;
    }
    // Numbers within a kind count from 1: UPS 2 has its mains at position 8, and phase 4 is past
    // the last of three phases.
    EXPECT_EQ(SourceOf(AlarmSourceKind::UpsMains, 2).Position, 8);
    EXPECT_THROW(SourceOf(AlarmSourceKind::Phase, 4), std::out_of_range);
}

}  // namespace
}  // namespace rmk40
