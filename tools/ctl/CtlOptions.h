#pragma once
// rmk40ctl's command line.

#include <string>
#include <string_view>
#include <vector>

namespace rmk40::ctl {

enum class Mode {
    Read,     // print readings, once or with --watch
    Check,    // one monitoring-plugin line and its exit status
    Help,     // usage on standard output
    Version,  // the program's version on standard output
};

struct CtlOptions {
    Mode What = Mode::Read;
    // COM1..COM9 (--com N), a device path, rfc2217://HOST:PORT or
    // tcp://HOST:PORT?baud=N (--port NAME).
    std::string Port = "COM1";
    bool Json = false;
    bool Watch = false;
    int Count = 0;  // with --watch: stop after so many readings (0: run on)
};

struct ParsedCommandLine {
    CtlOptions Options;
    // Empty when the command line is sound; else what is wrong with it,
    // naming the argument ("unknown option '--frobnicate'").
    std::string Error;
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string_view>& arguments);

std::string UsageText();
std::string VersionText();

}  // namespace rmk40::ctl
