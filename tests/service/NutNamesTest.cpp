// The table of NUT names against what is built from it: every row is served
// by rmk40d's session as the row says (LIST VAR, GET TYPE, GET DESC, LIST RW,
// LIST ENUM), nothing is served without a row, and NutDevice reads the
// cabinet's rows back as the report has them.

#include "service/NutServer.h"
#include "service/NutSession.h"

#include "cabinet/NutDevice.h"
#include "cabinet/NutNames.h"

#include "FakeDirectory.h"

#include <gtest/gtest.h>

namespace rmk40::service {
namespace {

using test::FakeDirectory;

// Every position answered ('X' only where nothing is evaluated), every
// identity field, every name and every forced output: the report serves
// every member of every row.
std::shared_ptr<CabinetReport> FullReport()
{
    auto report = std::make_shared<CabinetReport>();
    report->answering = true;
    Snapshot snapshot;
    snapshot.Status = AlarmStatus::FromText("010101010XX1010");
    snapshot.Temperature = 27;
    snapshot.Humidity = 51;
    snapshot.Thresholds = {2, 3, 1};
    snapshot.Phases = {231, 232, 233};
    snapshot.Outputs = {true, false, true};
    report->reading = snapshot;
    cabinet::PublishedIdentity identity;
    identity.manufacturer = "Talvorn";
    identity.model = "RMK40";
    identity.serial = "4711";
    identity.firmware = "2.1";
    for (const AlarmSource& source : AlarmSources)
        if (NamedInputOf(source))
            identity.names.emplace_back(&source, "Eingang " + std::string(source.MachineName) + " \xfc");
    identity.doorName = "T\xfcr";
    report->identity = identity;
    report->forced = {true, false, true};
    return report;
}

std::vector<std::string> DevicesOf(const NutName& row)
{
    switch (row.Device) {
    case NutDeviceKind::Cabinet: return {"cab"};
    case NutDeviceKind::Ups: return {"cab-ups1", "cab-ups2"};
    case NutDeviceKind::Both: break;
    }
    return {"cab", "cab-ups1", "cab-ups2"};
}

std::string TypeOf(const NutName& row)
{
    const std::string type = row.Type == NutType::Enum ? "ENUM"
        : row.Type == NutType::Number                  ? "NUMBER"
                                                       : "STRING:" + std::to_string(row.Size);
    return row.Writable ? type + " RW" : type;
}

// The names of a LIST block's lines ("VAR cab name \"value\"" -> name).
std::vector<std::string> Listed(const std::string& block)
{
    std::vector<std::string> names;
    std::size_t at = 0;
    while ((at = block.find('\n', at)) != std::string::npos) {
        const std::size_t end = block.find('\n', ++at);
        const std::string line = block.substr(at, end - at);
        if (line.starts_with("VAR ") || line.starts_with("RW ")) {
            const std::size_t first = line.find(' '), second = line.find(' ', first + 1);
            names.push_back(line.substr(second + 1, line.find(' ', second + 1) - second - 1));
        }
    }
    return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

class NutNamesTest : public ::testing::Test {
protected:
    NutNamesTest() { directory.set("cab", FullReport()); }
    FakeDirectory directory;
    NutLogins logins;
    NutAccess access {{}};
    NutSession session {directory, logins, access, "127.0.0.1", "2.02"};
};

TEST_F(NutNamesTest, EveryRowIsServedAsItSays)
{
    for (const NutName& row : NutNames)
        for (const int member : NutMembers(row)) {
            const std::string variable = NutVariableOf(row, member);
            for (const std::string& device : DevicesOf(row)) {
                const std::string where = device + " " + variable;
                EXPECT_TRUE(Has(Listed(session.handle("LIST VAR " + device)), variable)) << where;
                EXPECT_EQ(session.handle("GET TYPE " + where), "TYPE " + where + " " + TypeOf(row) + "\n");
                EXPECT_EQ(session.handle("GET DESC " + where),
                          "DESC " + where + " \"" + std::string(row.Description) + "\"\n");
                EXPECT_EQ(Has(Listed(session.handle("LIST RW " + device)), variable), row.Writable) << where;
                std::string values;
                if (row.ScaleValues) {
                    const ThresholdScale& scale = ScaleOf(static_cast<Threshold>(member));
                    for (int index = 0; index < scale.StepCount; ++index)
                        values += "ENUM " + where + " \"" + std::to_string(scale.ValueOf(index)) + "\"\n";
                }
                EXPECT_EQ(session.handle("LIST ENUM " + where),
                          "BEGIN LIST ENUM " + where + "\n" + values + "END LIST ENUM " + where + "\n");
            }
        }
}

TEST_F(NutNamesTest, NothingIsServedWithoutARow)
{
    for (const auto& [device, kind] : {std::pair {"cab", NutDeviceKind::Cabinet},
                                       {"cab-ups1", NutDeviceKind::Ups},
                                       {"cab-ups2", NutDeviceKind::Ups}})
        for (const std::string& variable : Listed(session.handle(std::string("LIST VAR ") + device)))
            EXPECT_TRUE(NutNamedOn(variable, kind)) << device << " " << variable;
    EXPECT_EQ(session.handle("GET DESC cab rmk40.spare9.alarm"), "DESC cab rmk40.spare9.alarm \"Unavailable\"\n");
}

TEST_F(NutNamesTest, NutDeviceReadsTheCabinetsRowsAsTheReportHasThem)
{
    NutLimits limits;
    auto listening = NutServer::Listen("127.0.0.1:0", directory, limits, "2.02");
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<NutServer>>(listening)) << std::get<std::string>(listening);
    const auto& server = std::get<std::unique_ptr<NutServer>>(listening);
    rmk40::NutDevice device;
    ASSERT_TRUE(device.OpenPort("nut://127.0.0.1:" + std::to_string(server->boundPort()) + "/cab")) << device.Reason();

    const std::shared_ptr<const CabinetReport> full = FullReport();
    const CabinetReport& report = *full;
    const Snapshot& reading = *report.reading;
    const AlarmStatus status = device.ReadAlarmStatus();
    for (const NutName& row : NutNames)
        for (const int member : NutMembers(row)) {
            const std::string variable = NutVariableOf(row, member);
            switch (row.From) {
            case NutFrom::Identity: {
                const auto field = static_cast<IdentityField>(member);
                const cabinet::PublishedIdentity& identity = *report.identity;
                const Answer<std::string>& expected = field == IdentityField::Manufacturer ? identity.manufacturer
                    : field == IdentityField::Model                                        ? identity.model
                    : field == IdentityField::Serial                                       ? identity.serial
                                                                                           : identity.firmware;
                EXPECT_EQ(device.Identity(field), expected) << variable;
                break;
            }
            case NutFrom::Temperature: EXPECT_EQ(device.Temperature(), reading.Temperature) << variable; break;
            case NutFrom::Humidity: EXPECT_EQ(device.Humidity(), reading.Humidity) << variable; break;
            case NutFrom::Threshold: {
                const auto which = static_cast<Threshold>(member);
                EXPECT_EQ(device.ReadThreshold(which), reading.ThresholdOf(which)) << variable;
                break;
            }
            case NutFrom::Phase:
                EXPECT_EQ(device.Phase(member), reading.Phases[static_cast<std::size_t>(member)]) << variable;
                break;
            case NutFrom::Alarm: EXPECT_EQ(status.At(member), reading.Status.At(member)) << variable; break;
            case NutFrom::Output: {
                const auto output = static_cast<Output>(member);
                const bool on = output == Output::Fan ? reading.Outputs.Fan
                    : output == Output::SecurityAlarm ? reading.Outputs.SecurityAlarm
                                                      : reading.Outputs.Digital1;
                EXPECT_EQ(device.OutputOn(output), on) << variable;
                break;
            }
            case NutFrom::InputName:
            case NutFrom::ContactName: {
                const auto input = static_cast<NamedInput>(member);
                std::string expected = *report.identity->doorName;
                for (const auto& [source, name] : report.identity->names)
                    if (input != NamedInput::Door && source == &StatusSourceOf(input))
                        expected = name;
                EXPECT_EQ(device.ReadName(input), expected) << variable;
                break;
            }
            // Read around a toggle only, which the device's own tests write.
            case NutFrom::Forced:
            // Of the service's devices, not the cabinet's state.
            case NutFrom::DeviceKind:
            case NutFrom::PhasesInUse:
            case NutFrom::Cabinet:
            case NutFrom::UpsStatus:
            case NutFrom::UpsAlarm:
            case NutFrom::UpsName: break;
            }
        }
}

}  // namespace
}  // namespace rmk40::service
