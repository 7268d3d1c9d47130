#pragma once
// rmk40d for the tests as a site runs it: a configuration the test composes,
// with its NUT and HTTP servers on free ports of 127.0.0.1, written to a
// scratch folder of its own; started without waiting for anything (each test
// knows what it waits for) and stopped by its pid. The program's path comes
// from the test (its build knows where rmk40d is).

#include "tests/support/ChildProgram.h"
#include "tests/support/TestFiles.h"

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace rmk40::test {

class ServedDaemon {
public:
    explicit ServedDaemon(std::string program);
    ~ServedDaemon();
    ServedDaemon(const ServedDaemon&) = delete;
    ServedDaemon& operator=(const ServedDaemon&) = delete;

    // Writes rmk40d.toml: topLevel (keys before the first table), the [nut]
    // table with nutLines after its listen line, the [http] table, then
    // tables (cabinets, users, reactions); the state directory in the test's
    // folder unless topLevel names one. The file is the owner's only, as
    // one that holds password hashes must be.
    void WriteConfig(const std::string& tables, const std::string& topLevel = {},
                     const std::string& nutLines = {}) const;
    // A [cabinet.NAME] table polled every second; no description line when
    // description is empty.
    static std::string CabinetTable(const std::string& name, const std::string& port, const std::string& description);
    // A [user.NAME] table with a password hash made elsewhere and the rights'
    // lines ("actions = [\"SET\"]\n").
    static std::string UserTable(const std::string& name, const std::string& hash, const std::string& rights);

    // Starts rmk40d on the written configuration, logging to rmk40d.log,
    // with the NAME=value entries put in its environment.
    bool Launch(const std::vector<std::string>& environment = {});
    void Stop();
    bool Running() { return process_.Running(); }
    pid_t Pid() const { return process_.Pid(); }
    // The log as it is now (nothing before the start).
    std::string Log() const;

    const std::filesystem::path& Folder() const { return dir_.Path(); }
    std::filesystem::path ConfigFile() const { return Folder() / "rmk40d.toml"; }
    // 127.0.0.1:<NUT port>
    std::string NutAddress() const;

    const int nutPort;
    const int httpPort;

private:
    std::string program_;
    TemporaryDirectory dir_;
    ChildProgram process_;
};

}  // namespace rmk40::test
