#include "tests/support/SnmpMaster.h"

#include "tests/support/LocalHttp.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitFor.h"

#include <sstream>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rmk40::test {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPassword = "rmk40-test-secret";

}  // namespace

// The port is chosen once, so the agent keeps its address when it is stopped and started again.
SnmpMaster::SnmpMaster(fs::path dir, int trapPort)
    : port(FreePort(SOCK_DGRAM)), dir_(std::move(dir)), trapPort_(trapPort)
{
    fs::create_directories(dir_);
}

bool SnmpMaster::start()
{
    // A fresh persistent folder each start: the users come from the
    // configuration alone, as after a reinstall.
    const fs::path persistent = dir_ / ("persist" + std::to_string(++starts_));
    fs::create_directories(persistent);
    // Both users get the one password for SHA and AES, the same that client() passes with -A and
    // -X. The word priv on the access lines refuses unencrypted requests, hence authPriv there.
    const std::string config = "agentAddress udp:" + address() + "\nmaster agentx\nagentXSocket " + agentx().string()
        + "\nagentXPerms 0600 0700\n" + "createUser " + kWriter + " SHA \"" + kPassword + "\" AES \"" + kPassword
        + "\"\ncreateUser " + kReader + " SHA \"" + kPassword + "\" AES \"" + kPassword + "\"\nrwuser " + kWriter
        + " priv\nrouser " + kReader + " priv\ntrap2sink 127.0.0.1:" + std::to_string(trapPort_) + " public\n";
    WriteBytes((dir_ / "snmpd.conf").string(), config);
    ChildOptions options = LogTo(dir_ / "snmpd.log");
    options.set = {"SNMP_PERSISTENT_DIR=" + persistent.string(), "MIBS="};
    // -f keeps snmpd in the foreground, so process_ holds the daemon itself and can stop it; -C
    // with -c makes it read just the file written above.
    if (!process_.Start({"/usr/sbin/snmpd", "-f", "-Lo", "-C", "-c", (dir_ / "snmpd.conf").string()}, options))
        return false;
    return WaitFor([this] {
        // Asking for sysUpTime.0 as the reader shows that the SNMPv3 user works, not merely that
        // the port is open.
        const ProgramRun run = client("snmpget", kReader, {}, {"-On", ".1.3.6.1.2.1.1.3.0"});
        return run.output.find("Timeticks") != std::string::npos;
    });
}

ProgramRun SnmpMaster::client(const std::string& program, const std::string& user, const SnmpMibs& mibs,
                              const std::vector<std::string>& arguments) const
{
    std::vector<std::string> argv {"/usr/bin/" + program,
                                   "-v3",
                                   "-l",
                                   "authPriv",
                                   "-u",
                                   user,
                                   "-a",
                                   "SHA",
                                   "-A",
                                   kPassword,
                                   "-x",
                                   "AES",
                                   "-X",
                                   kPassword,
                                   "-t",
                                   "5",
                                   "-r",
                                   "2"};
    if (!mibs.base.empty())
        argv.insert(argv.end(), {"-M", mibs.path(), "-m", "RMK40-MIB"});
    else
        argv.insert(argv.end(), {"-m", ""});
    argv.push_back(address());
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildOptions options;
    options.set = {"SNMP_PERSISTENT_DIR=" + (dir_ / "client").string()};
    return RunProgram(argv, options);
}

std::map<std::string, std::string> SnmpMaster::walk(const std::string& user, const SnmpMibs& mibs,
                                                    const std::string& oid, bool numeric) const
{
    const ProgramRun run = client("snmpwalk", user, mibs, {numeric ? "-OQUn" : "-OQUs", oid});
    std::map<std::string, std::string> values;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        // The first " = " ends the key, so a.1 = "x = y" gives the key a.1 and the value x = y.
        // Lines without one, such as the rest of a value with a line break, are skipped.
        const std::size_t equals = line.find(" = ");
        if (equals == std::string::npos)
            continue;
        std::string value = line.substr(equals + 3);
        // The size check keeps a lone quote from counting as both the opening and the closing one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        values[line.substr(0, equals)] = value;
    }
    return values;
}

SnmpTrapReceiver::SnmpTrapReceiver(fs::path dir, const SnmpMibs& mibs)
    : port(FreePort(SOCK_DGRAM)), dir_(std::move(dir)), mibs_(mibs)
{
    fs::create_directories(dir_);
}

bool SnmpTrapReceiver::start()
{
    // The agent's traps come with a community that this file does not authorize; without the line
    // snmptrapd would drop them.
    WriteBytes((dir_ / "snmptrapd.conf").string(), "disableAuthorization yes\n");
    ChildOptions options = LogTo(dir_ / "snmptrapd.out");
    options.set = {"SNMP_PERSISTENT_DIR=" + (dir_ / "persist").string()};
    // One notification a line in its file (-Lf), with every varbind
    // translated by the MIBs of the folders given (-m ALL).
    if (!process_.Start({"/usr/sbin/snmptrapd", "-f", "-C", "-c", (dir_ / "snmptrapd.conf").string(), "-Lf",
                         (dir_ / "traps.log").string(), "-m", "ALL", "-M", mibs_.path(),
                         "udp:127.0.0.1:" + std::to_string(port)},
                        options))
        return false;
    // The log file may not exist at first; log() then returns nothing and the wait goes on until
    // the banner appears.
    return WaitFor([this] { return log().find("NET-SNMP version") != std::string::npos; });
}

std::string SnmpTrapReceiver::log() const
{
    return ReadBytesIfAny((dir_ / "traps.log").string());
}

}  // namespace rmk40::test
