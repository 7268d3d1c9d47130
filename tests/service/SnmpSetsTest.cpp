// An SNMP SET becomes the cabinet's write only for a value the cabinet
// takes: a threshold's step, forced or automatic, a name of Windows-1252
// characters of 46 at most; anything else is refused before it is sent.

#include "service/snmp/SnmpSets.h"

#include <gtest/gtest.h>

namespace rmk40::test {
namespace {

using namespace service::snmp;
using service::CabinetWrite;

// Appends the row's index to the column's identifier: the cabinet's index alone for the cabinet
// table, as in {4}, or the cabinet's and the alarm source's for the alarm table, as in {4,
// phase1}.
Oid Instance(SnmpFrom from, int item, Oid index)
{
    Oid oid = ObjectOid(SnmpObjectFrom(from, item));
    oid.insert(oid.end(), index.begin(), index.end());
    return oid;
}

// Of the two value fields only the one that fits the syntax is filled; the other stays 0 or empty.
SetValue Integer(long value)
{
    return {SnmpSyntax::Integer, value, {}};
}
SetValue Text(std::string text)
{
    return {SnmpSyntax::Text, 0, std::move(text)};
}

// Index 4 is the one cabinet that exists for these tests, so an identifier ending in 5 stands for
// a cabinet not served.
std::variant<SetRequest, SetError> Set(const Oid& oid, const SetValue& value)
{
    return SetRequestOf(oid, value, [](unsigned long index) { return index == 4; });
}

const Oid kFan = Instance(SnmpFrom::Threshold, static_cast<int>(Threshold::Fan), {4});
const Oid kHumidity = Instance(SnmpFrom::Threshold, static_cast<int>(Threshold::HumidityAlarm), {4});

TEST(SnmpSets, RefuseWhatTheCabinetDoesNotTake)
{
    // The alarm table's second index is the source's number in the MIB, which SourceValueOf makes
    // from the source's position.
    const unsigned long phase1 = SourceValueOf(SourceOf(AlarmSourceKind::Phase, 1).Position);
    const unsigned long security = SourceValueOf(SourceOf(AlarmSourceKind::Security).Position);
    // Each case breaks one rule, and the errors are kept apart: a bad value for a writable object,
    // a wrong syntax even if the text reads as a good number, an object that takes no writes, and
    // a row that does not exist. The humidity case uses 35, which the fan threshold takes in the
    // next test.
    const struct {
        const char* what;
        Oid oid;
        SetValue value;
        SetError error;
    } cases[] = {
        {"a fan threshold between steps", kFan, Integer(27), SetError::WrongValue},
        {"a fan threshold above the steps", kFan, Integer(45), SetError::WrongValue},
        {"a humidity threshold of the temperature scale", kHumidity, Integer(35), SetError::WrongValue},
        {"a threshold as a text", kFan, Text("30"), SetError::WrongType},
        {"an output's mode unknown", Instance(SnmpFrom::OutputMode, 0, {4}), Integer(3), SetError::WrongValue},
        {"a name of 47 characters", Instance(SnmpFrom::InputName, 0, {4, phase1}), Text(std::string(47, 'x')),
         SetError::WrongValue},
        {"a name outside Windows-1252", Instance(SnmpFrom::InputName, 0, {4, phase1}), Text("Phase \xe2\x86\x92 1"),
         SetError::WrongValue},
        {"a name with a line break", Instance(SnmpFrom::InputName, 0, {4, phase1}), Text("Phase\n1"),
         SetError::WrongValue},
        {"an empty name", Instance(SnmpFrom::InputName, 0, {4, phase1}), Text(""), SetError::WrongValue},
        {"the security contact's name", Instance(SnmpFrom::InputName, 0, {4, security}), Text("Tür"),
         SetError::NotWritable},
        {"a source without meaning", Instance(SnmpFrom::InputName, 0, {4, 10}), Text("x"), SetError::NoCreation},
        {"a cabinet not served", Instance(SnmpFrom::Threshold, 0, {5}), Integer(30), SetError::NoCreation},
        {"a reading", Instance(SnmpFrom::Temperature, 0, {4}), Integer(30), SetError::NotWritable},
        {"a column the cabinet table lacks", Oid {1, 3, 6, 1, 4, 1, 32473, 1, 1, 1, 99, 4}, Integer(1),
         SetError::NotWritable},
    };
    for (const auto& [what, oid, value, error] : cases) {
        const auto result = Set(oid, value);
        // Must stop the test on failure, since std::get below throws when the variant holds a
        // request instead.
        ASSERT_TRUE(std::holds_alternative<SetError>(result)) << what;
        EXPECT_EQ(std::get<SetError>(result), error) << what;
    }
}

TEST(SnmpSets, TurnTheCabinetsValuesIntoItsWrites)
{
    const auto threshold = Set(kFan, Integer(35));
    ASSERT_TRUE(std::holds_alternative<SetRequest>(threshold));
    EXPECT_EQ(std::get<SetRequest>(threshold).cabinetIndex, 4UL);
    const auto& step = std::get<service::ThresholdWrite>(std::get<SetRequest>(threshold).write.what);
    EXPECT_EQ(step.which, Threshold::Fan);
    // The write carries the number of the step, here 2, and not the 35 degrees.
    EXPECT_EQ(step.index, 2);

    // 2 asks for automatic and 1 for forced; 3 is refused in the test above.
    const auto automatic
        = Set(Instance(SnmpFrom::OutputMode, static_cast<int>(Output::SecurityAlarm), {4}), Integer(2));
    ASSERT_TRUE(std::holds_alternative<SetRequest>(automatic));
    const auto& output = std::get<service::OutputWrite>(std::get<SetRequest>(automatic).write.what);
    EXPECT_EQ(output.output, Output::SecurityAlarm);
    EXPECT_FALSE(output.forced);

    const AlarmSource& digital3 = SourceOf(AlarmSourceKind::DigitalInput, 3);
    // "Containertür " is 13 characters, and 33 times x makes 46. In UTF-8 the text is 47 bytes
    // long, so the limit has to be applied after the conversion.
    const std::string longest = "Containert\xc3\xbcr " + std::string(46 - 13, 'x');  // 46 bytes in Windows-1252
    const auto name = Set(Instance(SnmpFrom::InputName, 0, {4, SourceValueOf(digital3.Position)}), Text(longest));
    ASSERT_TRUE(std::holds_alternative<SetRequest>(name)) << static_cast<int>(std::get<SetError>(name));
    const auto& named = std::get<service::NameWrite>(std::get<SetRequest>(name).write.what);
    // Compares addresses: the request points at the entry of the source table itself, not at a
    // copy.
    EXPECT_EQ(named.source, &digital3);
    EXPECT_EQ(named.input, NamedInput::Digital3);
    EXPECT_EQ(named.text, "Containert\xfcr " + std::string(46 - 13, 'x'));
}

}  // namespace
}  // namespace rmk40::test
