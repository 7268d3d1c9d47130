// The tree the agent answers from: a cabinet's values while it answers,
// only its name and status while it does not (the sensors then unavailable),
// and no phase the cabinet says it does not have.

#include "service/snmp/SnmpTree.h"

#include "FakeDirectory.h"

#include <gtest/gtest.h>

namespace rmk40::test {
namespace {

using namespace service::snmp;

// Null when the tree has no such object, which the tests use to check for absence. The pointer
// leads into the tree and holds as long as the tree does.
const SnmpValue* ValueAt(const SnmpTree& tree, SnmpFrom from, int item, Oid index)
{
    Oid oid = ObjectOid(SnmpObjectFrom(from, item));
    oid.insert(oid.end(), index.begin(), index.end());
    const SnmpVar* var = tree.exact(oid);
    return var ? &var->value : nullptr;
}

// A tree of one cabinet with index 3. Its poll interval of 2000 ms comes back as the sensors'
// update rate. Without changes given, no alarm has a time of last change.
SnmpTree TreeOf(std::shared_ptr<const service::CabinetReport> report, AlarmChanges changes = {})
{
    return SnmpTree({{3, "nord", "Schrank 3", "/dev/ttyUSB0", std::chrono::milliseconds(2000), std::move(report)}},
                    changes);
}

constexpr unsigned long kChassis = 3 * kEntitiesPerCabinet;

TEST(SnmpTree, ServesAnAnsweringCabinetsValues)
{
    // The characters stand for the sources in order, and the tree numbers them from 1: the 1 at
    // offset 7 is source 8.
    auto report = AnsweringReport("000000010XX0000");  // UPS 2 battery in alarm, phase 3 marked absent
    report->status.lastSuccess = std::chrono::system_clock::from_time_t(1798761600);  // 2027-01-01 00:00:00 UTC
    // Replaces the status just given by one with an X at offset 4 as well, which takes source 5,
    // phase 3, out of use.
    report->reading->Status = AlarmStatus::FromText("0000X0010XX0000");
    const SnmpTree tree = TreeOf(report);
    // Yes and no are served as 1 and 2, as in SNMP's TruthValue: source 8 stands in alarm, source
    // 9 does not, source 5 is not in use. The time of the last answer is 11 bytes: 07 eb is the
    // year 2027, then month, day, time and the offset from UTC. Its length is given because the
    // text contains zero bytes.
    const struct {
        SnmpFrom from;
        int item;
        Oid index;
        long integer;
        std::string text;
    } cases[] = {
        {SnmpFrom::CabinetName, 0, {3}, 0, "nord"},
        {SnmpFrom::Port, 0, {3}, 0, "/dev/ttyUSB0"},
        {SnmpFrom::Status, 0, {3}, 1, ""},
        {SnmpFrom::LastAnswer, 0, {3}, 0, std::string("\x07\xeb\x01\x01\x00\x00\x00\x00+\x00\x00", 11)},
        {SnmpFrom::Temperature, 0, {3}, 24, ""},
        {SnmpFrom::Phase, 1, {3}, 229, ""},
        {SnmpFrom::Threshold, static_cast<int>(Threshold::TemperatureAlarm), {3}, 40, ""},
        {SnmpFrom::OutputMode, 0, {3}, 3, ""},
        {SnmpFrom::AlarmStanding, 0, {3, 8}, 1, ""},
        {SnmpFrom::AlarmStanding, 0, {3, 9}, 2, ""},
        {SnmpFrom::AlarmInUse, 0, {3, 5}, 2, ""},
        {SnmpFrom::InputName, 0, {3, 14}, 0, "Containert\xc3\xbcr"},
        {SnmpFrom::InputName, 0, {3, 3}, 0, "Phase 1"},
        {SnmpFrom::ContainedIn, 0, {kChassis + 2}, static_cast<long>(kChassis), ""},
        {SnmpFrom::SensorType, 0, {kChassis + 1}, 8, ""},
        {SnmpFrom::SensorValue, 0, {kChassis + 2}, 45, ""},
        {SnmpFrom::SensorOperStatus, 0, {kChassis + 3}, 1, ""},
        {SnmpFrom::SensorUpdateRate, 0, {kChassis + 1}, 2000, ""},
        {SnmpFrom::ChassisIdentity, static_cast<int>(IdentityField::Manufacturer), {kChassis}, 0, "Talvorn"},
    };
    for (const auto& [from, item, index, integer, text] : cases) {
        const SnmpValue* value = ValueAt(tree, from, item, index);
        ASSERT_TRUE(value) << ObjectOid(SnmpObjectFrom(from, item)).back();
        EXPECT_EQ(value->integer, integer) << SnmpObjectFrom(from, item).Name;
        EXPECT_EQ(value->text, text) << SnmpObjectFrom(from, item).Name;
    }
    // Items count from 0, so phase 3 is item 2 here, while it is source 5 and the fifth sensor in
    // the lines below.
    EXPECT_FALSE(ValueAt(tree, SnmpFrom::Phase, 2, {3}));
    EXPECT_FALSE(ValueAt(tree, SnmpFrom::AlarmStanding, 0, {3, 5}));
    EXPECT_FALSE(ValueAt(tree, SnmpFrom::SensorType, 0, {kChassis + 5})) << "phase 3 is no sensor";
    EXPECT_FALSE(ValueAt(tree, SnmpFrom::LastChange, 0, {3, 8}));
}

TEST(SnmpTree, LeavesOutTheValuesOfACabinetThatDoesNotAnswer)
{
    auto report = AnsweringReport();
    // The report still holds its full reading, so this shows that the flag alone keeps old values
    // from being served.
    report->answering = false;
    const auto changed = std::chrono::system_clock::from_time_t(1798761600);
    // The change is keyed by the source's position from 0, the tree by its number from 1: position
    // 6 is found as source 7 below.
    const SnmpTree tree = TreeOf(report, {{{3, 6}, changed}});
    ASSERT_TRUE(ValueAt(tree, SnmpFrom::Status, 0, {3}));
    EXPECT_EQ(ValueAt(tree, SnmpFrom::Status, 0, {3})->integer, 2);
    EXPECT_TRUE(ValueAt(tree, SnmpFrom::CabinetName, 0, {3}));
    EXPECT_TRUE(ValueAt(tree, SnmpFrom::LastChange, 0, {3, 7}));
    for (const auto& [from, item] : {std::pair {SnmpFrom::Temperature, 0},
                                     {SnmpFrom::Phase, 0},
                                     {SnmpFrom::Identity, 0},
                                     {SnmpFrom::Threshold, 0},
                                     {SnmpFrom::OutputState, 0}})
        EXPECT_FALSE(ValueAt(tree, from, item, {3})) << SnmpObjectFrom(from, item).Name;
    EXPECT_FALSE(ValueAt(tree, SnmpFrom::AlarmStanding, 0, {3, 1}));
    // The sensors stay in the tree with status 2, unavailable, and lose only their value.
    for (unsigned long sensor = 1; sensor <= CabinetSensors.size(); ++sensor) {
        ASSERT_TRUE(ValueAt(tree, SnmpFrom::SensorOperStatus, 0, {kChassis + sensor}));
        EXPECT_EQ(ValueAt(tree, SnmpFrom::SensorOperStatus, 0, {kChassis + sensor})->integer, 2);
        EXPECT_FALSE(ValueAt(tree, SnmpFrom::SensorValue, 0, {kChassis + sensor}));
    }
}

TEST(SnmpTree, WalksInTheOrderOfItsIdentifiers)
{
    const SnmpTree tree = TreeOf(AnsweringReport());
    ASSERT_GT(tree.all().size(), 100U);
    const SnmpVar* var = tree.next({1, 3, 6, 1, 4, 1, 32473});
    ASSERT_TRUE(var);
    // An identifier sorts before everything it is the beginning of, so the step from the
    // enterprise's node leads to its first object: column 2 of the cabinet table in the row of
    // cabinet 3.
    EXPECT_EQ(var->oid, (Oid {1, 3, 6, 1, 4, 1, 32473, 1, 1, 1, 2, 3}));
    std::size_t walked = 0;
    // Starts before the first object and goes on from each one found. next() must return a
    // strictly later object, or the loop would not end; equal counts show that none was skipped.
    for (const SnmpVar* at = tree.next({}); at; at = tree.next(at->oid))
        ++walked;
    EXPECT_EQ(walked, tree.all().size());
}

}  // namespace
}  // namespace rmk40::test
