// The exporter on a cabinet that rmk40d holds (nut://), against the real
// service on the simulator: the cabinet's series, and its silence through
// the service as rmk40_up 0.

#include "ChildProcess.h"
#include "LocalHttp.h"
#include "tests/support/ServedCabinet.h"
#include "tests/support/SimulatorFixture.h"

#include <gtest/gtest.h>

namespace rmk40::test {
namespace {

class ExporterService : public SimulatorFixture { };

TEST_F(ExporterService, ServesTheCabinetThroughTheServiceAndItsSilence)
{
    Sim("temp 27C");
    ServedCabinet service(RMK40D_PROGRAM, sim_->slavePath());
    ASSERT_TRUE(service.Start()) << service.Log();
    const int port = FreePort();
    ChildProcess exporter;
    ASSERT_TRUE(exporter.start({RMK40_EXPORTER_PROGRAM, "--port", service.Port(), "--listen",
                                "127.0.0.1:" + std::to_string(port), "--interval", "1"},
                               (service.Folder() / "exporter.log").string()));
    const auto metricsWith = [&](const std::string& part) {
        return WaitFor([&] {
            const auto reply = HttpRequest(port, "GET", "/metrics");
            return reply && reply->body.find(part) != std::string::npos;
        });
    };
    EXPECT_TRUE(metricsWith("\nrmk40_up 1\n")) << exporter.log();
    EXPECT_TRUE(metricsWith("\nrmk40_temperature_celsius 27\n")) << exporter.log();
    Sim("fault silence on");
    EXPECT_TRUE(metricsWith("\nrmk40_up 0\n")) << exporter.log();
    EXPECT_EQ(exporter.stop(), 0);
}

}  // namespace
}  // namespace rmk40::test
