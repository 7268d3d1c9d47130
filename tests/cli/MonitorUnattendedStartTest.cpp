// The monitor started as an unattended station starts it: the port on the
// command line, no dialog, the files in the chosen folder. A port without a
// cabinet is watched, and the event log says so at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ScratchFolder {
public:
    ScratchFolder()
        : path_(fs::temp_directory_path()
                / ("rmk40-unattended-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++)))
    {
        fs::create_directories(path_ / "shell");
    }
    ~ScratchFolder() { fs::remove_all(path_); }
    const fs::path& Path() const { return path_; }

private:
    static inline int counter_ = 0;
    fs::path path_;
};

// The monitor in `cwd` with `arguments`, on Qt's offscreen platform, its
// home and data folder under `scratch`, and COM3 naming no device.
pid_t StartMonitor(const fs::path& scratch, const std::vector<std::string>& arguments)
{
    const auto replaced = [](const std::string& entry) {
        const char* names[] = {"HOME=", "XDG_DATA_HOME=", "RMK40_COM3=", "QT_QPA_PLATFORM=", "DISPLAY="};
        return std::any_of(std::begin(names), std::end(names),
                           [&entry](const char* name) { return entry.rfind(name, 0) == 0; });
    };
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (!replaced(*variable))
            environment.push_back(*variable);
    environment.push_back("HOME=" + (scratch / "home").string());
    environment.push_back("XDG_DATA_HOME=" + (scratch / "data").string());
    environment.push_back("RMK40_COM3=/nonexistent/rmk40-test-port");
    environment.push_back("QT_QPA_PLATFORM=offscreen");

    std::vector<std::string> argv {RMK40MON_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> rawArgv, rawEnvironment;
    for (std::string& argument : argv)
        rawArgv.push_back(argument.data());
    rawArgv.push_back(nullptr);
    for (std::string& entry : environment)
        rawEnvironment.push_back(entry.data());
    rawEnvironment.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, (scratch / "shell").c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, RMK40MON_PROGRAM, &actions, nullptr, rawArgv.data(), rawEnvironment.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

bool LogSaysNotConnected(const fs::path& log)
{
    return ReadAll(log).find("Verbindung zur RMK40 unterbrochen !") != std::string::npos;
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
        const ScratchFolder scratch;
        const fs::path log = scratch.Path() / c.folder / "RMK40ERR.LOG";
        const pid_t pid = StartMonitor(scratch.Path(), c.arguments);
        ASSERT_GT(pid, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int status = 0;
        bool ended = false;
        while (!LogSaysNotConnected(log) && std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_FALSE(ended) << c.folder << ": the monitor ended with status " << status;
        EXPECT_TRUE(LogSaysNotConnected(log)) << c.folder << ": " << ReadAll(log);
        if (!ended) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, &status, 0);
        }
        if (c.folder != "shell") {
            EXPECT_FALSE(fs::exists(scratch.Path() / "shell" / "RMK40ERR.LOG")) << c.folder;
        }
    }
}

}  // namespace
