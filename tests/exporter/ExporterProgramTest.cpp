// The exporter program's faults, without a cabinet: bad flags, a listen
// address in use, a port that cannot be opened, a port whose device stays
// silent.

#include "ChildProcess.h"
#include "LocalHttp.h"
#include "ProgramVersion.h"
#include "tests/support/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include <unistd.h>

namespace rmk40::test {
namespace {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path;
    TempDir()
    {
        char pattern[] = "/tmp/rmk40-exporter-XXXXXX";
        path = ::mkdtemp(pattern);
    }
    ~TempDir()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

TEST(ExporterProgram, ExitCodesAndMessagesForTheCommandLine)
{
    TempDir dir;
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string outputPart;
    } cases[] = {
        {{"--help"}, 0, "Usage: rmk40-exporter --port PORT"},
        {{"--version"}, 0, std::string("rmk40-exporter ") + rmk40::kProgramVersion + "\n"},
        {{"--port", "COM1", "--bogus"}, 2, "rmk40-exporter: unknown option '--bogus'\nTry 'rmk40-exporter --help'."},
        {{}, 2, "--port is required"},
        {{"--port", "COM1", "--interval", "0.1"}, 2, "--interval: '0.1' is not a number of seconds"},
    };
    int run = 0;
    for (const auto& c : cases) {
        std::vector<std::string> argv {RMK40_EXPORTER_PROGRAM};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        ChildProcess exporter;
        ASSERT_TRUE(exporter.start(argv, (dir.path / ("run" + std::to_string(++run))).string()));
        EXPECT_EQ(exporter.waitForExit(std::chrono::seconds(30)), c.exitCode) << exporter.log();
        EXPECT_NE(exporter.log().find(c.outputPart), std::string::npos) << exporter.log();
    }
}

TEST(ExporterProgram, AListenAddressInUseIsAClearError)
{
    TempDir dir;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string listen = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    ChildProcess exporter;
    ASSERT_TRUE(
        exporter.start({RMK40_EXPORTER_PROGRAM, "--port", "COM1", "--listen", listen}, (dir.path / "log").string()));
    EXPECT_EQ(exporter.waitForExit(std::chrono::seconds(30)), 1);
    EXPECT_NE(
        exporter.log().find("rmk40-exporter: cannot listen on " + listen + ": another program listens there already"),
        std::string::npos)
        << exporter.log();
    EXPECT_EQ(exporter.log().find(std::to_string(EADDRINUSE) + " ("), std::string::npos)
        << "no error number: " << exporter.log();
    ::close(fd);
}

TEST(ExporterProgram, TheStartLineNamesTheAddressAndMetricsHoldOnlyTheCabinetsSeries)
{
    TempDir dir;
    ChildProcess exporter;
    ASSERT_TRUE(exporter.start({RMK40_EXPORTER_PROGRAM, "--port", (dir.path / "ttyUSB7").string(), "--listen",
                                "127.0.0.1:0", "--interval", "1"},
                               (dir.path / "log").string()));
    const std::string start = "rmk40-exporter: listening on 127.0.0.1:";
    ASSERT_TRUE(WaitFor([&] { return exporter.log().find(start) != std::string::npos; })) << exporter.log();
    const std::string log = exporter.log();
    const int port = std::atoi(log.c_str() + log.find(start) + start.size());
    ASSERT_GT(port, 0) << "the port the system chose, not 0: " << log;
    EXPECT_NE(log.find(std::to_string(port) + ", serving " + (dir.path / "ttyUSB7").string() + " at /metrics\n"),
              std::string::npos)
        << log;

    std::optional<HttpResponse> page;
    ASSERT_TRUE(WaitFor([&] {
        page = HttpRequest(port, "GET", "/metrics");
        return page && page->body.find("\nrmk40_up 0\n") != std::string::npos;
    })) << exporter.log();
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body.find("exposer_"), std::string::npos) << page->body;
    EXPECT_EQ(page->body.find("Nan"), std::string::npos) << page->body;
    EXPECT_EQ(exporter.stop(), 0);
}

TEST(ExporterProgram, APortThatCannotBeOpenedServesUpZeroAndSaysWhyOnce)
{
    TempDir dir;
    const fs::path missing = dir.path / "ttyUSB7";
    const int port = FreePort();
    ChildProcess exporter;
    ASSERT_TRUE(exporter.start({RMK40_EXPORTER_PROGRAM, "--port", missing.string(), "--listen",
                                "127.0.0.1:" + std::to_string(port), "--interval", "1"},
                               (dir.path / "log").string()));
    std::string page;
    ASSERT_TRUE(WaitFor([&] {
        const auto reply = HttpRequest(port, "GET", "/metrics");
        page = reply ? reply->body : "";
        const auto at = page.find("\nrmk40_poll_failures_total ");
        return at != std::string::npos && std::atoi(page.c_str() + at + 27) >= 3;
    })) << page
        << exporter.log();
    EXPECT_NE(page.find("\nrmk40_up 0\n"), std::string::npos) << page;
    for (const char* absent : {"rmk40_temperature_celsius", "rmk40_alarm_active", "rmk40_device_info",
                               "rmk40_last_poll_success_timestamp_seconds"})
        EXPECT_EQ(page.find(std::string("\n") + absent), std::string::npos) << absent;

    const std::string log = exporter.log();
    const std::string reason = missing.string() + ": No such file or directory";
    const auto first = log.find(reason);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(reason, first + 1), std::string::npos) << "logged once per change of state:\n" << log;

    const auto landing = HttpRequest(port, "GET", "/");
    ASSERT_TRUE(landing);
    EXPECT_EQ(landing->status, 200);
    EXPECT_NE(landing->body.find("href=\"/metrics\""), std::string::npos);
    EXPECT_EQ(exporter.stop(), 0) << "SIGTERM ends it cleanly";
}

// A failed initialisation against a silent device leaves the port locked by
// the exporter itself: the reason must be the silence, not "held by another
// program".
TEST(ExporterProgram, APortWhoseDeviceStaysSilentSaysNoRmk40Answers)
{
    TempDir dir;
    std::string slave;
    const int master = OpenPseudoTerminal(slave);
    ASSERT_GE(master, 0);
    const int port = FreePort();
    ChildProcess exporter;
    ASSERT_TRUE(exporter.start(
        {RMK40_EXPORTER_PROGRAM, "--port", slave, "--listen", "127.0.0.1:" + std::to_string(port), "--interval", "1"},
        (dir.path / "log").string()));
    const std::string silent = slave + ": no RMK40 answers on the port; retrying";
    const bool said = WaitFor([&] { return exporter.log().find(silent) != std::string::npos; });
    const auto reply = HttpRequest(port, "GET", "/metrics");
    const std::string log = exporter.log();
    EXPECT_EQ(exporter.stop(), 0);
    ::close(master);
    EXPECT_TRUE(said) << log;
    EXPECT_EQ(log.find("held by another program"), std::string::npos) << log;
    ASSERT_TRUE(reply);
    EXPECT_NE(reply->body.find("\nrmk40_up 0\n"), std::string::npos) << reply->body;
}

}  // namespace
}  // namespace rmk40::test
