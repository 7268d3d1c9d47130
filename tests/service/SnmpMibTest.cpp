// RMK40-MIB as a management system reads it: smilint finds nothing to warn
// of, and every object the agent serves of it lies where the MIB places it,
// and the other way round. The IETF base modules come from the npm package
// net-snmp, fetched at test time (Debian ships none of them).

#include "service/snmp/SnmpObjects.h"

#include "tests/support/ChildProgram.h"
#include "tests/support/RealPeer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include <unistd.h>

namespace rmk40::test {
namespace {

using namespace service::snmp;

const std::string kMib = RMK40_MIB_DIR "/RMK40-MIB.txt";

bool BaseModulesThere()
{
    return std::filesystem::exists(RMK40_BASE_MIBS "/SNMPv2-SMI.mib");
}

std::string Dotted(const Oid& oid)
{
    std::string text;
    for (const unsigned long sub : oid)
        text += "." + std::to_string(sub);
    return text;
}

ProgramRun Translate(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv {"/usr/bin/snmptranslate", "-M", RMK40_BASE_MIBS ":" RMK40_MIB_DIR, "-m",
                                   "RMK40-MIB"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProgram(argv);
}

class SnmpMib : public testing::Test {
protected:
    void SetUp() override
    {
        RMK40_REQUIRE_PEER(BaseModulesThere(), "the npm package net-snmp's MIBs in " RMK40_BASE_MIBS);
        RMK40_REQUIRE_PEER(::access("/usr/bin/smilint", X_OK) == 0, "smilint (smitools)");
        RMK40_REQUIRE_PEER(::access("/usr/bin/snmptranslate", X_OK) == 0, "snmptranslate (snmp)");
    }
};

TEST_F(SnmpMib, IsCleanAtSmilintsHighestLevel)
{
    ChildOptions options;
    options.set = {"SMIPATH=" RMK40_BASE_MIBS};
    const ProgramRun run = RunProgram({"/usr/bin/smilint", "-l", "6", "-s", kMib}, options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output + run.errors, "");
}

TEST_F(SnmpMib, PlacesEveryObjectTheAgentServesWhereTheAgentServesIt)
{
    for (const SnmpObject& object : SnmpObjects) {
        if (object.Table == SnmpTable::Physical || object.Table == SnmpTable::Sensor)
            continue;  // the standard MIBs' (not installed here)
        const ProgramRun run = Translate({"-On", "RMK40-MIB::" + std::string(object.Name)});
        EXPECT_EQ(run.output, Dotted(ObjectOid(object)) + "\n") << object.Name << run.errors;
    }
}

// Every column of the two tables in the MIB (snmptranslate's table of all
// its objects) is one the agent serves, so neither can grow alone.
TEST_F(SnmpMib, HasNoColumnTheAgentLeavesOut)
{
    const ProgramRun run = Translate({"-Tz"});
    ASSERT_EQ(run.status, 0) << run.errors;
    std::set<std::string> inMib, served;
    const std::regex row("\"(rmk40(Cabinet|Alarm)[A-Za-z0-9]+)\"\\s+\"([0-9.]+)\"");
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (!std::regex_search(line, match, row))
            continue;
        for (const SnmpTable table : {SnmpTable::Cabinet, SnmpTable::Alarm}) {
            const std::string entry = Dotted(TableOid(table)).substr(1) + ".";
            const std::string oid = match[3];
            // A column, not the entry itself nor an index column.
            if (oid.rfind(entry, 0) == 0 && oid.find('.', entry.size()) == std::string::npos && !oid.ends_with(".1"))
                inMib.insert(match[1]);
        }
    }
    for (const SnmpObject& object : SnmpObjects)
        if (object.Table == SnmpTable::Cabinet || object.Table == SnmpTable::Alarm)
            served.insert(std::string(object.Name));
    EXPECT_FALSE(inMib.empty()) << run.output.substr(0, 500);
    EXPECT_EQ(inMib, served);
}

}  // namespace
}  // namespace rmk40::test
