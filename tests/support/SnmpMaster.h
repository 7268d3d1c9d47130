#pragma once
// Debian's snmpd as the site's master agent for the tests: its own
// configuration in a folder of the test's, UDP on a free port of 127.0.0.1,
// AgentX on a socket in that folder, two SNMPv3 users with authPriv (one
// that may write, one that may only read) and its notifications sent to a
// receiver on the port the test names. snmptrapd as that receiver, logging
// what it receives translated by RMK40-MIB. The clients (snmpwalk, snmpget,
// snmpset, snmpbulkwalk) run as those users.

#include "tests/support/ChildProgram.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace rmk40::test {

// Where the tests find the MIBs: the IETF base modules and the project's.
struct SnmpMibs {
    std::string base, project;
    std::string path() const { return base + ":" + project; }
};

class SnmpMaster {
public:
    SnmpMaster(std::filesystem::path dir, int trapPort);
    ~SnmpMaster() { process_.Stop(); }

    // Started, and answering for its own sysUpTime.
    bool start();
    void stop() { process_.Stop(); }
    bool running() { return process_.Running(); }
    std::string log() const { return process_.Log(); }

    std::filesystem::path agentx() const { return dir_ / "agentx"; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port); }
    const int port;

    static constexpr const char* kWriter = "rwuser";
    static constexpr const char* kReader = "rouser";

    // A client of the net-snmp suite against this agent, as the user, with
    // the MIBs and output options before the arguments.
    ProgramRun client(const std::string& program, const std::string& user, const SnmpMibs& mibs,
                      const std::vector<std::string>& arguments) const;
    // snmpwalk -OQUs (or -OQUn with numeric) as "name.index" -> value.
    std::map<std::string, std::string> walk(const std::string& user, const SnmpMibs& mibs, const std::string& oid,
                                            bool numeric = false) const;

private:
    std::filesystem::path dir_;
    int trapPort_;
    int starts_ = 0;
    ChildProgram process_;
};

class SnmpTrapReceiver {
public:
    SnmpTrapReceiver(std::filesystem::path dir, const SnmpMibs& mibs);
    bool start();
    // What it logged so far, one notification a line.
    std::string log() const;
    const int port;

private:
    std::filesystem::path dir_;
    SnmpMibs mibs_;
    ChildProgram process_;
};

}  // namespace rmk40::test
