// The exporter program's faults, without a cabinet: bad flags, a listen
// address in use, a port that cannot be opened, a port whose device stays
// silent.

#include "tests/support/ChildProgram.h"
#include "tests/support/LocalHttp.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

#include <unistd.h>

namespace rmk40::test {
namespace {

// The exporter with these arguments, its output in the directory's log.
std::vector<std::string> Exporter(const std::vector<std::string>& arguments)
{
    // The program's path has to come first, as the command to run; the caller's arguments follow
    // in their order.
    std::vector<std::string> commandLine {RMK40_EXPORTER_PROGRAM};
    commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
    return commandLine;
}

// --help, --version and an unknown option alone are the command-line test's
// (tests/cli), with every program's.
TEST(ExporterProgram, ExitCodesAndMessagesForItsOwnOptions)
{
    // Each text is searched for within the error output, so a row may give the whole message or
    // only its telling part. Status 2 marks a refused command line, as against 1 for a listen
    // address in use, and standard output has to stay empty.
    const struct {
        std::vector<std::string> arguments;
        std::string errors;
    } cases[] = {
        {{"--port", "COM1", "--bogus"}, "rmk40-exporter: unknown option '--bogus'\nTry 'rmk40-exporter --help'.\n"},
        {{}, "--port is required"},
        {{"--port", "COM1", "--interval", "0.1"}, "--interval: '0.1' is not a number of seconds"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = RunProgram(Exporter(c.arguments));
        EXPECT_EQ(run.status, 2) << run.errors;
        EXPECT_NE(run.errors.find(c.errors), std::string::npos) << run.errors;
        EXPECT_EQ(run.output, "");
    }
}

TEST(ExporterProgram, AListenAddressInUseIsAClearError)
{
    // The test occupies a port itself. Binding to port 0 lets the system pick a free one, and the
    // socket stays open until after the exporter has run, or the address would be free again.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    // getsockname overwrites the address with the one really bound, so sin_port now holds the
    // chosen port, in network byte order.
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string listen = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    const ProgramRun run = RunProgram(Exporter({"--port", "COM1", "--listen", listen}));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("rmk40-exporter: cannot listen on " + listen + ": another program listens there already"),
              std::string::npos)
        << run.errors;
    // The HTTP server's raw message has the form "98 (Address already in use)" on Linux; the
    // number followed by a bracket would show that it leaked through.
    EXPECT_EQ(run.errors.find(std::to_string(EADDRINUSE) + " ("), std::string::npos)
        << "no error number: " << run.errors;
    ::close(fd);
}

TEST(ExporterProgram, TheStartLineNamesTheAddressAndMetricsHoldOnlyTheCabinetsSeries)
{
    const TemporaryDirectory dir;
    // With port 0 the test cannot know the port beforehand, so it has to read it from the start
    // line in the log.
    ChildProgram exporter(Exporter({"--port", dir.File("ttyUSB7"), "--listen", "127.0.0.1:0", "--interval", "1"}),
                          LogTo(dir.File("log")));
    const std::string start = "rmk40-exporter: listening on 127.0.0.1:";
    ASSERT_TRUE(WaitFor([&] { return exporter.Log().find(start) != std::string::npos; })) << exporter.Log();
    const std::string log = exporter.Log();
    const int port = std::atoi(log.c_str() + log.find(start) + start.size());
    ASSERT_GT(port, 0) << "the port the system chose, not 0: " << log;
    EXPECT_NE(log.find(std::to_string(port) + ", serving " + dir.File("ttyUSB7") + " at /metrics\n"), std::string::npos)
        << log;

    // Declared outside the lambda, so the checks below look at the very page that ended the wait.
    std::optional<HttpResponse> page;
    ASSERT_TRUE(WaitFor([&] {
        page = HttpRequest(port, "GET", "/metrics");
        return page && page->body.find("\nrmk40_up 0\n") != std::string::npos;
    })) << exporter.Log();
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body.find("exposer_"), std::string::npos) << page->body;
    EXPECT_EQ(page->body.find("Nan"), std::string::npos) << page->body;
    EXPECT_EQ(exporter.Stop(), 0);
}

TEST(ExporterProgram, APortThatCannotBeOpenedServesUpZeroAndSaysWhyOnce)
{
    const TemporaryDirectory dir;
    const std::string missing = dir.File("ttyUSB7");
    const int port = FreePort();
    ChildProgram exporter(
        Exporter({"--port", missing, "--listen", "127.0.0.1:" + std::to_string(port), "--interval", "1"}),
        LogTo(dir.File("log")));
    std::string page;
    ASSERT_TRUE(WaitFor([&] {
        const auto reply = HttpRequest(port, "GET", "/metrics");
        page = reply ? reply->body : "";
        const auto at = page.find("\nrmk40_poll_failures_total ");
        // 27 is the length of the searched text with its leading newline and trailing space, so
        // atoi starts at the counter's value. Three failures give the exporter several chances to
        // repeat its message before the log is checked.
        return at != std::string::npos && std::atoi(page.c_str() + at + 27) >= 3;
    })) << page
        << exporter.Log();
    EXPECT_NE(page.find("\nrmk40_up 0\n"), std::string::npos) << page;
    // The leading newline ties the name to the start of a sample line, so HELP and TYPE comments
    // do not count. No space follows it, so series with labels are caught too.
    for (const char* absent : {"rmk40_temperature_celsius", "rmk40_alarm_active", "rmk40_device_info",
                               "rmk40_last_poll_success_timestamp_seconds"})
        EXPECT_EQ(page.find(std::string("\n") + absent), std::string::npos) << absent;

    const std::string log = exporter.Log();
    const std::string reason = missing + ": No such file or directory";
    // The second search starts one character after the first hit and so finds only a repetition.
    const auto first = log.find(reason);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(reason, first + 1), std::string::npos) << "logged once per change of state:\n" << log;

    const auto landing = HttpRequest(port, "GET", "/");
    ASSERT_TRUE(landing);
    EXPECT_EQ(landing->status, 200);
    EXPECT_NE(landing->body.find("href=\"/metrics\""), std::string::npos);
    EXPECT_EQ(exporter.Stop(), 0) << "SIGTERM ends it cleanly";
}

// A failed initialisation against a silent device leaves the port locked by
// the exporter itself: the reason must be the silence, not "held by another
// program".
TEST(ExporterProgram, APortWhoseDeviceStaysSilentSaysNoRmk40Answers)
{
    const TemporaryDirectory dir;
    std::string slave;
    // The test holds the master side and never writes to it: the slave can be opened, but nothing
    // replies.
    const int master = OpenPseudoTerminal(slave);
    ASSERT_GE(master, 0);
    const int port = FreePort();
    ChildProgram exporter(
        Exporter({"--port", slave, "--listen", "127.0.0.1:" + std::to_string(port), "--interval", "1"}),
        LogTo(dir.File("log")));
    const std::string silent = slave + ": no RMK40 answers on the port; retrying";
    const bool said = WaitFor([&] { return exporter.Log().find(silent) != std::string::npos; });
    const auto reply = HttpRequest(port, "GET", "/metrics");
    const std::string log = exporter.Log();
    // The exporter is stopped and the master closed before the remaining checks, because a failing
    // ASSERT_TRUE returns at once and would skip the cleanup. The log and the reply were copied
    // for that reason.
    EXPECT_EQ(exporter.Stop(), 0);
    ::close(master);
    EXPECT_TRUE(said) << log;
    EXPECT_EQ(log.find("held by another program"), std::string::npos) << log;
    ASSERT_TRUE(reply);
    EXPECT_NE(reply->body.find("\nrmk40_up 0\n"), std::string::npos) << reply->body;
}

}  // namespace
}  // namespace rmk40::test
