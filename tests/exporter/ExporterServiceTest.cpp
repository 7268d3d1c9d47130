// The exporter on a cabinet that rmk40d holds (nut://), against the real
// service on the simulator: the cabinet's series, and its silence through
// the service as rmk40_up 0.

#include "tests/support/ChildProgram.h"
#include "tests/support/LocalHttp.h"
#include "tests/support/ServedCabinet.h"
#include "tests/support/SimulatorFixture.h"
#include "tests/support/WaitFor.h"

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
    ChildProgram exporter;
    ASSERT_TRUE(exporter.Start({RMK40_EXPORTER_PROGRAM, "--port", service.Port(), "--listen",
                                "127.0.0.1:" + std::to_string(port), "--interval", "1"},
                               LogTo(service.Folder() / "exporter.log")));
    const auto metricsWith = [&](const std::string& part) {
        return WaitFor([&] {
            const auto reply = HttpRequest(port, "GET", "/metrics");
            return reply && reply->body.find(part) != std::string::npos;
        });
    };
    EXPECT_TRUE(metricsWith("\nrmk40_up 1\n")) << exporter.Log();
    EXPECT_TRUE(metricsWith("\nrmk40_temperature_celsius 27\n")) << exporter.Log();
    Sim("fault silence on");
    EXPECT_TRUE(metricsWith("\nrmk40_up 0\n")) << exporter.Log();
    EXPECT_EQ(exporter.Stop(), 0);
}

}  // namespace
}  // namespace rmk40::test
