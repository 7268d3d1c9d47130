// The input names read in a front end's order, one request each.

#include "cabinet/NameReads.h"
#include "tests/support/FakeDevice.h"

#include <gtest/gtest.h>

#include <array>

namespace rmk40 {
namespace {

TEST(NameReadsTest, OneRequestPerNamedInputInTheGivenOrder)
{
    test::FakeDevice cabinet;
    cabinet.names[NamedInput::Digital1] = "Rauchgas-Melder";
    cabinet.names[NamedInput::Security] = "Code-Schlo\xdf";
    // Phase 1 stays unanswered.
    const std::array<const AlarmSource*, 4> order = {
        &SourceOf(AlarmSourceKind::DigitalInput, 1),
        &SourceOf(AlarmSourceKind::Temperature),  // no named input: no request
        &SourceOf(AlarmSourceKind::Phase, 1),
        &SourceOf(AlarmSourceKind::Security),
    };
    const std::vector<AnsweredName> names = ReadNames(cabinet, order);
    EXPECT_EQ(cabinet.TakeRequests(), (std::vector<std::string> {"ReadName 7", "ReadName 0", "ReadName 10"}));
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].Source, order[0]);
    EXPECT_EQ(names[0].Name, "Rauchgas-Melder");
    EXPECT_EQ(names[1].Source, order[2]);
    EXPECT_EQ(names[1].Name, NoAnswer);
    EXPECT_EQ(names[2].Source, order[3]);
    EXPECT_EQ(names[2].Name, "Code-Schlo\xdf");
}

}  // namespace
}  // namespace rmk40
