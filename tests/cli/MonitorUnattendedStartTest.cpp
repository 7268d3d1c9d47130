// The monitor started as an unattended station starts it: the port on the
// command line, no dialog, the files in the chosen folder. A port without a
// cabinet is watched, and the event log says so at once.

#include "tests/support/ChildProgram.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace rmk40::test {
namespace {

namespace fs = std::filesystem;

// The monitor in the scratch folder's "shell" with `arguments`, on Qt's
// offscreen platform, its home and data folder under the scratch folder,
// and COM3 naming no device.
ChildOptions MonitorOptions(const fs::path& scratch)
{
    ChildOptions options = LogTo(scratch / "monitor.log");
    options.unset = {"DISPLAY"};
    options.set = {"HOME=" + (scratch / "home").string(), "XDG_DATA_HOME=" + (scratch / "data").string(),
                   "RMK40_COM3=/nonexistent/rmk40-test-port", "QT_QPA_PLATFORM=offscreen"};
    options.workingDirectory = scratch / "shell";
    return options;
}

bool LogSaysNotConnected(const fs::path& log)
{
    return ReadBytesIfAny(log).find("Verbindung zur RMK40 unterbrochen !") != std::string::npos;
}

TEST(MonitorUnattendedStart, WatchesTheNamedPortWithItsFilesInTheChosenFolder)
{
    const struct {
        std::vector<std::string> arguments;
        fs::path folder;  // relative to the scratch folder
    } cases[] = {
        {{"--desktop", "--port", "COM3"}, "data/rmk40"},
        {{"--port", "COM3", "--workdir", "Schrank 1"}, "shell/Schrank 1"},
        {{"--port", "COM3"}, "shell"},
    };
    for (const auto& c : cases) {
        const TemporaryDirectory scratch;
        fs::create_directories(scratch.Path() / "shell");
        const fs::path log = scratch.Path() / c.folder / "RMK40ERR.LOG";
        std::vector<std::string> commandLine {RMK40MON_PROGRAM};
        commandLine.insert(commandLine.end(), c.arguments.begin(), c.arguments.end());
        ChildProgram monitor(commandLine, MonitorOptions(scratch.Path()));
        ASSERT_TRUE(monitor.Started());
        WaitFor([&] { return LogSaysNotConnected(log) || !monitor.Running(); }, std::chrono::seconds(60));
        EXPECT_TRUE(monitor.Running()) << c.folder << ": the monitor ended: " << monitor.Log();
        EXPECT_TRUE(LogSaysNotConnected(log)) << c.folder << ": " << ReadBytesIfAny(log);
        monitor.Stop();
        if (c.folder != "shell") {
            EXPECT_FALSE(fs::exists(scratch.Path() / "shell" / "RMK40ERR.LOG")) << c.folder;
        }
    }
}

}  // namespace
}  // namespace rmk40::test
