// rmk40ctl's text report: every value in one column, the names' too.

#include "tools/ctl/TextReport.h"
#include "tests/support/FakeDevice.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace rmk40::ctl {
namespace {

TEST(TextReport, EveryValueStartsInOneColumn)
{
    test::FakeDevice cabinet;
    cabinet.SetStatus("000000000000000");
    for (const NamedInput input : {NamedInput::Ups1Battery, NamedInput::Door, NamedInput::Phase1})
        cabinet.names[input] = std::string("Eingang");
    const Identity identity = IdentityOf(ReadCabinetIdentity(cabinet));
    ASSERT_EQ(identity.Names.size(), 12u);

    // The {} leaves the reading without a snapshot, so the lines for missing values have to align
    // too.
    std::istringstream lines(TextReport(identity, Reading {"2026-12-24T18:00:00+01:00", {}}, true));
    std::set<std::size_t> columns;
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        const std::size_t colon = line.find(':');
        ASSERT_NE(colon, std::string::npos) << line;
        // The first colon ends the label; later ones can belong to the value, as in 18:00:00.
        const std::size_t value = line.find_first_not_of(' ', colon + 1);
        // A value directly behind the colon would start at colon + 1 and fail here. A line without
        // a value gives npos, which passes but then counts as a second column.
        ASSERT_GT(value, colon + 1) << "a space after the label: " << line;
        columns.insert(value);
    }
    EXPECT_EQ(count, 5 + 12 + 7);
    EXPECT_EQ(columns.size(), 1u) << "values start in columns " << ::testing::PrintToString(columns);
}

}  // namespace
}  // namespace rmk40::ctl
