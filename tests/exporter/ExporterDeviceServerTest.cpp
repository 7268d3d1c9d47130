// The exporter program on a cabinet behind a real serial device server:
// ser2net's Telnet (RFC 2217) or raw TCP address as its port, in front of the
// simulator's pseudo-terminal.

#include "sim/PtyServer.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/LocalHttp.h"
#include "tests/support/Ser2net.h"
#include "tests/support/SimulatorFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <optional>

namespace rmk40::test {
namespace {

struct Mode {
    const char* name;
    std::string (Ser2net::*address)() const;
    int baud;  // the simulator's: a fresh 2400 switched over Telnet; the raw line is fixed at 9600
};

// Named in the test list by its mode.
void PrintTo(const Mode& mode, std::ostream* out)
{
    *out << mode.name;
}

class ExporterDeviceServer : public ::testing::TestWithParam<Mode> { };

TEST_P(ExporterDeviceServer, MetricsShowTheCabinetReadThroughTheServer)
{
    RMK40_REQUIRE_SER2NET();
    rmk40sim::PtyServerOptions options = SteadySimulator();
    options.baud = GetParam().baud;
    rmk40sim::PtyServer sim(options);
    ASSERT_TRUE(sim.start());
    sim.command("temp 25C");
    Ser2net server(sim.slavePath());
    ASSERT_TRUE(server.start()) << server.log();

    const TemporaryDirectory dir;
    const int port = FreePort();
    ChildProgram exporter({RMK40_EXPORTER_PROGRAM, "--port", (server.*GetParam().address)(), "--listen",
                           "127.0.0.1:" + std::to_string(port), "--interval", "1"},
                          LogTo(dir.File("log")));
    std::string page;
    const bool up = WaitFor(
        [&] {
            const auto reply = HttpRequest(port, "GET", "/metrics");
            page = reply ? reply->body : "";
            return page.find("\nrmk40_up 1\n") != std::string::npos;
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(up) << page << exporter.Log() << server.log();
    EXPECT_NE(page.find("\nrmk40_temperature_celsius 25\n"), std::string::npos) << page;
    EXPECT_EQ(exporter.Stop(), 0) << exporter.Log();
}

INSTANTIATE_TEST_SUITE_P(BothModes, ExporterDeviceServer,
                         ::testing::Values(Mode {"Rfc2217", &Ser2net::Rfc2217, 2400},
                                           Mode {"RawTcp", &Ser2net::Raw, 9600}),
                         [](const ::testing::TestParamInfo<Mode>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rmk40::test
