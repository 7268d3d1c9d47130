#pragma once
// The exporter's command line.

#include "daemon/CommandLineAnswer.h"

#include <chrono>
#include <string>
#include <variant>
#include <vector>

namespace rmk40::exporter {

using daemon::ShowHelp;
using daemon::ShowVersion;
using daemon::UsageError;

struct ExporterOptions {
    // COMn gives port index n-1; the port itself is opened by its name.
    int portIndex = 0;
    std::string devicePath;  // empty for a COMn name
    std::string portName;    // as given, for messages and the landing page
    std::string listen = "127.0.0.1:9745";
    std::chrono::milliseconds interval {2000};
};

using ParsedCommandLine = std::variant<ExporterOptions, ShowHelp, ShowVersion, UsageError>;

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

extern const char* const kUsage;

}  // namespace rmk40::exporter
