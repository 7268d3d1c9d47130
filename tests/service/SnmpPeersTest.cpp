// rmk40d as a subagent of Debian's snmpd, as a site runs it: three simulated
// cabinets, snmpwalk, snmpset and snmptrapd against the real master, SNMPv3
// with authPriv. Missing programs fail the test in CI and skip it elsewhere.

#include "tests/support/RealPeer.h"
#include "tests/support/ServedDaemon.h"
#include "tests/support/SimulatedCabinet.h"
#include "tests/support/SnmpMaster.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

#include <unistd.h>

namespace rmk40::test {
namespace {

namespace fs = std::filesystem;

const SnmpMibs kMibs {RMK40_BASE_MIBS, RMK40_MIB_DIR};
constexpr const char* kWriter = SnmpMaster::kWriter;
constexpr const char* kReader = SnmpMaster::kReader;
// The columns are asked for by number: below, .1 is a sensor's type, .4 its value and .5 its
// operational status, each followed by the entity number.
constexpr const char* kEntitySensors = ".1.3.6.1.2.1.99.1.1.1";
constexpr unsigned long kEntitiesPerCabinet = 8;  // a cabinet's chassis and sensors, numbered from its index

// One whole installation in the daemon's folder: trap receiver, SNMP master, daemon and three
// simulators. The members are initialised in the order they are declared, and each takes something
// from those above it (the folder, then the receiver's port), so they must not be reordered.
class Site {
public:
    ServedDaemon daemon {RMK40D_PROGRAM};
    const fs::path& dir = daemon.Folder();
    SnmpTrapReceiver traps {dir / "snmptrapd", kMibs};
    SnmpMaster master {dir / "snmpd", traps.port};
    std::vector<std::unique_ptr<SimulatedCabinet>> simulators;

    Site()
    {
        // The simulators are only constructed here; start() runs them. Simulator n lies at place n
        // - 1 of the vector, which config() and simulator() rely on.
        for (int i = 1; i <= 3; ++i)
            simulators.push_back(
                std::make_unique<SimulatedCabinet>(RMK40SIM_PROGRAM, dir / ("sim" + std::to_string(i))));
    }
    ~Site()
    {
        // The daemon goes first, so that it does not see its cabinets vanish one by one while the
        // site is taken down.
        daemon.Stop();
        for (auto& simulator : simulators)
            simulator->stop();
    }

    // Takes the numbers of the cabinets to serve, from 1 to 3, in the order their tables are to
    // stand, so that a test can leave one out or change the order.
    std::string config(const std::vector<int>& cabinets) const
    {
        std::string tables = "[snmp]\nagentx = \"" + master.agentx().string() + "\"\n";
        for (const int n : cabinets)
            tables += ServedDaemon::CabinetTable("cab" + std::to_string(n),
                                                 simulators[static_cast<std::size_t>(n - 1)]->link().string(),
                                                 "Schrank " + std::to_string(n));
        return tables;
    }

    // Brings the site up from the outside in: the daemon comes last because its configuration
    // names the master's AgentX socket and the simulators' links. True means that all three
    // cabinets are seen answering through snmpd, not merely that the programs run.
    bool start()
    {
        if (!traps.start() || !master.start())
            return false;
        for (auto& simulator : simulators)
            if (!simulator->start())
                return false;
        // The test that restarts the daemon writes the same state directory again, so what the
        // daemon keeps there outlives the process.
        daemon.WriteConfig(config({1, 2, 3}), "state_directory = \"state\"\n");
        return daemon.Launch() && WaitFor([this] { return answering() == 3; });
    }

    std::map<std::string, std::string> walk(const std::string& user = kReader) const
    {
        return master.walk(user, kMibs, "RMK40-MIB::rmk40MIB");
    }
    // Counts by way of the SNMP master, so a cabinet counts once the simulator, the daemon and
    // snmpd all work together. The condition adds 1 or 0 to the count.
    int answering() const
    {
        int count = 0;
        for (const auto& [name, value] : walk())
            count += name.rfind("rmk40CabinetStatus.", 0) == 0 && value == "answering";
        return count;
    }
    // The cabinet's index, by its name in the cabinet table.
    std::string indexOf(const std::string& cabinet) const
    {
        for (const auto& [name, value] : walk())
            if (name.rfind("rmk40CabinetName.", 0) == 0 && value == cabinet)
                return name.substr(name.find('.') + 1);
        // Empty when no cabinet of that name is served; a key built from it then matches no value.
        return "";
    }
    // Each call walks the tree anew, so it can be polled within WaitFor. A missing object gives
    // "(absent)", which tells it from one whose value is an empty text.
    std::string value(const std::string& object, const std::string& index) const
    {
        const auto values = walk();
        const auto found = values.find(object + "." + index);
        return found == values.end() ? "(absent)" : found->second;
    }
    // entPhySensorOperStatus of each of a cabinet's sensors, by its entity
    // number.
    std::map<unsigned long, std::string> sensorStatus(const std::string& index) const
    {
        std::map<unsigned long, std::string> status;
        // With index 2 the chassis is entity 16 and the sensors lie from 17 to 23. Both bounds
        // below are exclusive: they leave out the chassis itself and entity 24, the next cabinet's
        // chassis.
        const unsigned long chassis = std::stoul(index) * kEntitiesPerCabinet;
        const std::string prefix = std::string(kEntitySensors) + ".5.";
        for (const auto& [name, value] : master.walk(kReader, kMibs, kEntitySensors, true))
            if (name.rfind(prefix, 0) == 0) {
                const unsigned long entity = std::stoul(name.substr(prefix.size()));
                if (entity > chassis && entity < chassis + kEntitiesPerCabinet)
                    status[entity] = value;
            }
        return status;
    }
    // Counts from 1 like the cabinets' names: simulator(2) is the one behind cab2.
    SimulatedCabinet& simulator(int n) { return *simulators[static_cast<std::size_t>(n - 1)]; }
    // The type is snmpset's letter: i for an integer, s for a text. The caller judges the result
    // by the run's status and error text.
    ProgramRun set(const std::string& user, const std::string& object, const std::string& type,
                   const std::string& value) const
    {
        return master.client("snmpset", user, kMibs, {object, type, value});
    }
};

#define REQUIRE_PROGRAM(path) RMK40_REQUIRE_PEER(::access(path, X_OK) == 0, path)

// Every test gets a site of its own, so thresholds, names and alarms that one test changes do not
// reach the next.
class SnmpPeers : public testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_PROGRAM("/usr/sbin/snmpd");
        REQUIRE_PROGRAM("/usr/sbin/snmptrapd");
        REQUIRE_PROGRAM("/usr/bin/snmpwalk");
        RMK40_REQUIRE_PEER(fs::exists(RMK40_BASE_MIBS "/SNMPv2-SMI.mib"), "the npm package net-snmp's MIBs");
        // Built only after the programs were found, which is why the fixture holds a pointer. A
        // failed start is fatal here, and googletest then does not run the test's body.
        site = std::make_unique<Site>();
        ASSERT_TRUE(site->start()) << site->daemon.Log() << site->master.log();
    }
    std::unique_ptr<Site> site;
};

TEST_F(SnmpPeers, WalksShowTheCabinetsValuesFollowTheirChangesAndTellAStoppedOne)
{
    Site& s = *site;
    // The indexes are looked up while all three answer, and are used further down after cab3 was
    // stopped.
    const std::string cab2 = s.indexOf("cab2"), cab3 = s.indexOf("cab3");
    ASSERT_FALSE(cab2.empty());
    const auto values = s.walk();
    // (75 - 32) * 5 / 9 is 23.9, served as the whole number 24.
    EXPECT_EQ(values.at("rmk40CabinetTemperature." + cab2), "24");  // the simulator's 75 °F
    EXPECT_EQ(values.at("rmk40CabinetManufacturer." + cab2), "Talvorn");
    EXPECT_EQ(values.at("rmk40CabinetDescription." + cab2), "Schrank 2");
    EXPECT_EQ(values.at("rmk40CabinetFanThreshold." + cab2), "25");
    EXPECT_EQ(values.at("rmk40AlarmInUse." + cab2 + ".phase3"), "false");
    EXPECT_EQ(values.at("rmk40AlarmInputName." + cab2 + ".ups1Mains"), "USV 1 Netz");
    // A phase that is not in use has no voltage object at all, rather than one of 0.
    EXPECT_EQ(values.count("rmk40CabinetPhase3Voltage." + cab2), 0U);

    s.simulator(2).send("temp 31");
    EXPECT_TRUE(WaitFor([&] { return s.value("rmk40CabinetTemperature", cab2) == "31"; }));
    const auto sensors = s.master.walk(kReader, kMibs, kEntitySensors, true);
    // The temperature is the first sensor after the chassis: index 2 gives 2 * 8 + 1 = 17.
    const std::string temperature = std::to_string(std::stoul(cab2) * kEntitiesPerCabinet + 1);
    EXPECT_EQ(sensors.at(std::string(kEntitySensors) + ".1." + temperature), "8");  // celsius
    EXPECT_EQ(sensors.at(std::string(kEntitySensors) + ".4." + temperature), "31");
    EXPECT_EQ(s.sensorStatus(cab2).size(), 4U) << "temperature, humidity and the two phases in use";

    // The daemon notices the silence only by its own polling, so the status is waited for; once it
    // has changed, the readings must be gone as well.
    s.simulator(3).stop();
    EXPECT_TRUE(WaitFor([&] { return s.value("rmk40CabinetStatus", cab3) == "notAnswering"; }));
    EXPECT_EQ(s.value("rmk40CabinetTemperature", cab3), "(absent)");
    // A walk just skips a missing object, while a get has to say why it has no value, so both are
    // checked.
    const ProgramRun get = s.master.client("snmpget", kReader, kMibs, {"rmk40CabinetHumidity." + cab3});
    EXPECT_NE(get.output.find("No Such Instance"), std::string::npos) << get.output;
    for (const auto& [entity, status] : s.sensorStatus(cab3))
        EXPECT_EQ(status, "2") << "sensor " << entity << " unavailable";
    EXPECT_EQ(s.value("rmk40CabinetStatus", cab2), "answering");

    ASSERT_TRUE(s.simulator(3).start());
    // Waiting for the temperature covers the status too, since a silent cabinet has none. It is
    // the simulator's starting value again.
    EXPECT_TRUE(WaitFor([&] { return s.value("rmk40CabinetTemperature", cab3) == "24"; }));
    for (const auto& [entity, status] : s.sensorStatus(cab3))
        EXPECT_EQ(status, "1") << "sensor " << entity;
}

TEST_F(SnmpPeers, SetsReachTheCabinetOnlyAsAStepAndOnlyForTheWriter)
{
    Site& s = *site;
    const std::string cab1 = s.indexOf("cab1");
    SimulatedCabinet& cabinet = s.simulator(1);
    // The cabinet keeps Fahrenheit: 45 °C is 45 * 9 / 5 + 32 = 113, the number expected in the
    // simulator's dump.
    ProgramRun run = s.set(kWriter, "rmk40CabinetTempAlarmThreshold." + cab1, "i", "45");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_TRUE(WaitFor([&] { return cabinet.dumped("threshold.2404") == "113"; })) << s.daemon.Log();

    // Refused, then a write that goes: the poll thread carries writes out in
    // turn, so the refused one would have reached the cabinet first.
    run = s.set(kWriter, "rmk40CabinetFanThreshold." + cab1, "i", "33");
    // 33 °C lies between two steps of the fan threshold, so the value is refused although the
    // writer may set the object.
    EXPECT_NE(run.errors.find("wrongValue"), std::string::npos) << run.output << run.errors;
    run = s.set(kReader, "rmk40CabinetFanThreshold." + cab1, "i", "40");
    EXPECT_NE(run.status, 0);
    // Here the user is what is refused: the reader may walk the tree but not write to it.
    EXPECT_NE(run.errors.find("noAccess"), std::string::npos) << run.output << run.errors;
    run = s.set(kWriter, "rmk40CabinetFanMode." + cab1, "i", "1");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_TRUE(WaitFor([&] { return cabinet.dumped("forced.fan") == "on"; })) << s.daemon.Log();
    // 077 is 25 °C, the threshold the simulator began with. The fan mode written after the two
    // refused sets has arrived by now, so neither of them was still on its way.
    EXPECT_EQ(cabinet.dumped("threshold.1011"), "077");
    EXPECT_TRUE(WaitFor([&] { return s.value("rmk40CabinetFanMode", cab1) == "forced"; }));

    run = s.set(kWriter, "rmk40AlarmInputName." + cab1 + ".digital1", "s", "Rauchmelder S\u00fcd");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_TRUE(WaitFor([&] {
        // The SET carries UTF-8 and the cabinet holds Windows-1252, where ü is the one byte fc.
        // The literal is split because the d after it is a hex digit and would be read as part of
        // the escape.
        return cabinet.dumped("name.1210")
            == "Rauchmelder S\xfc"
               "d";
    })) << s.daemon.Log();
    // One character more than the 46 a name may have.
    run = s.set(kWriter, "rmk40AlarmInputName." + cab1 + ".digital1", "s", std::string(47, 'x'));
    EXPECT_NE(run.errors.find("wrongValue"), std::string::npos) << run.output << run.errors;
}

// Each notification: its name and its varbinds as snmptrapd translates them
// by RMK40-MIB.
TEST_F(SnmpPeers, NotificationsOfAlarmsAndOfACabinetThatStopsAnsweringReachTheReceiver)
{
    Site& s = *site;
    const std::string cab1 = s.indexOf("cab1"), cab2 = s.indexOf("cab2");
    // Waits for a single log line that holds all the parts, in whatever order, so that parts of
    // two notifications cannot pass for one. The log is read from its beginning each time, so a
    // call must ask for something that no earlier notification contained.
    const auto received = [&](const std::vector<std::string>& parts) {
        return WaitFor([&] {
            std::istringstream lines(s.traps.log());
            for (std::string line; std::getline(lines, line);) {
                bool all = true;
                for (const std::string& part : parts)
                    all = all && line.find(part) != std::string::npos;
                if (all)
                    return true;
            }
            return false;
        });
    };
    s.simulator(1).send("input ups1_mains on");
    EXPECT_TRUE(received({"snmpTrapOID.0 = OID: RMK40-MIB::rmk40AlarmBegins",
                          "RMK40-MIB::rmk40CabinetName." + cab1 + " = STRING: cab1",
                          "RMK40-MIB::rmk40EventSource.0 = INTEGER: ups1Mains(7)",
                          "RMK40-MIB::rmk40AlarmInputName." + cab1 + ".ups1Mains = STRING: USV 1 Netz",
                          "RMK40-MIB::rmk40EventText.0 = STRING: : USV 1 Netz - Alarm !"}))
        << s.traps.log();
    s.simulator(1).send("input ups1_mains off");
    EXPECT_TRUE(received({"RMK40-MIB::rmk40AlarmEnds", "rmk40CabinetName." + cab1 + " = STRING: cab1", "ups1Mains(7)",
                          "rmk40EventText.0 = STRING: : USV 1 Netz - OK !"}))
        << s.traps.log();
    // The time of the last change exists once the daemon has seen the alarm change, which the two
    // notifications above have shown.
    EXPECT_NE(s.value("rmk40AlarmLastChange", cab1 + ".ups1Mains"), "(absent)");

    s.simulator(2).stop();
    // The simulator is started again only after this notification. Back sooner, it might not have
    // been missed, and there would be no return to report.
    EXPECT_TRUE(received({"RMK40-MIB::rmk40CabinetNotAnswering", "rmk40CabinetName." + cab2 + " = STRING: cab2",
                          "rmk40EventText.0 = STRING:"}))
        << s.traps.log();
    ASSERT_TRUE(s.simulator(2).start());
    EXPECT_TRUE(received({"RMK40-MIB::rmk40CabinetAnsweringAgain", "rmk40CabinetName." + cab2 + " = STRING: cab2"}))
        << s.traps.log();
}

TEST_F(SnmpPeers, ARestartedSnmpdHasTheCabinetsAgainWithinTenSecondsAndNoPollStops)
{
    Site& s = *site;
    // Holds the time of each cabinet's last answer before the restart, for the comparison below.
    const std::map<std::string, std::string> before = s.walk();
    s.master.stop();
    ASSERT_TRUE(s.master.start()) << s.master.log();
    // Nothing prompts the daemon here: it has to find the new master by itself, within these ten
    // seconds.
    EXPECT_TRUE(WaitFor([&] { return s.answering() == 3; }, std::chrono::seconds(10))) << s.daemon.Log();
    // Every cabinet answered since, and none stopped answering meanwhile.
    EXPECT_TRUE(WaitFor([&] {
        const auto after = s.walk();
        for (const std::string cabinet : {"cab1", "cab2", "cab3"}) {
            const std::string key = "rmk40CabinetLastAnswer." + s.indexOf(cabinet);
            // A key that is missing from the walk or a time that has not moved on means to try
            // again. All three must have moved on within one and the same walk.
            if (!after.count(key) || after.at(key) == before.at(key))
                return false;
        }
        return true;
    }));
    // The log is searched from the daemon's start, so a single missed cabinet at any time in this
    // test would show.
    EXPECT_EQ(s.daemon.Log().find("stopped answering"), std::string::npos) << s.daemon.Log();
}

TEST_F(SnmpPeers, ACabinetKeepsItsIndexWhenTheDaemonRestartsWithOtherCabinets)
{
    Site& s = *site;
    const std::string cab1 = s.indexOf("cab1"), cab2 = s.indexOf("cab2"), cab3 = s.indexOf("cab3");
    s.daemon.Stop();
    // cab2 is left out and cab3 now stands before cab1, so indexes given by place in the
    // configuration would come out differently.
    s.daemon.WriteConfig(s.config({3, 1}), "state_directory = \"state\"\n");
    ASSERT_TRUE(s.daemon.Launch());
    ASSERT_TRUE(WaitFor([&] { return s.answering() == 2; })) << s.daemon.Log();
    EXPECT_EQ(s.indexOf("cab1"), cab1);
    EXPECT_EQ(s.indexOf("cab3"), cab3);
    // Back by a re-read: cab2 has its own index again.
    s.daemon.WriteConfig(s.config({1, 2, 3}), "state_directory = \"state\"\n");
    ::kill(s.daemon.Pid(), SIGHUP);
    ASSERT_TRUE(WaitFor([&] { return s.answering() == 3; })) << s.daemon.Log();
    // The index was kept for cab2 while it was not served, and neither of the other two had taken
    // it.
    EXPECT_EQ(s.indexOf("cab2"), cab2);
}

}  // namespace
}  // namespace rmk40::test
