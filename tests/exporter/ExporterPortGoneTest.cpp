// The port gone under a running exporter: a device whose pseudo-terminal
// vanishes with its link (an adapter pulled out), or a device server that
// hangs up. /metrics keeps answering, says the cabinet is down without a
// stale reading, the log says why, and the same port is read again once it
// is back, without a restart.

#include "sim/PtyServer.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/LocalHttp.h"
#include "tests/support/Ser2net.h"
#include "tests/support/SimulatorFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace rmk40::test {
namespace {

using namespace std::chrono_literals;

enum class Gone { DeviceVanishes, ServerHangsUp };

void PrintTo(Gone gone, std::ostream* out)
{
    *out << (gone == Gone::DeviceVanishes ? "DeviceVanishes" : "ServerHangsUp");
}

class ExporterPortGone : public ::testing::TestWithParam<Gone> {
protected:
    void SetUp() override
    {
        if (GetParam() == Gone::ServerHangsUp)
            RMK40_REQUIRE_SER2NET();
        options_.linkPath = dir_.File("ttyUSB0");
        options_.baud = 9600;  // the raw accepter's line
        ASSERT_TRUE(StartDevice("temp 25C"));
        if (GetParam() == Gone::ServerHangsUp) {
            server_ = std::make_unique<Ser2net>(options_.linkPath);
            ASSERT_TRUE(server_->start()) << server_->log();
        }
    }

    // A simulator behind the link, as the adapter that is plugged in (again).
    bool StartDevice(const std::string& command)
    {
        sim_ = std::make_unique<rmk40sim::PtyServer>(options_);
        sim_->command(command);
        return sim_->start();
    }

    std::string Port() const { return server_ ? server_->Raw() : options_.linkPath; }

    // The port goes away; what the exporter then says about it.
    void TakeAway()
    {
        if (server_)
            server_->kill();
        else
            sim_.reset();
    }
    std::string WhyNot() const
    {
        return server_ ? "Connection refused" : options_.linkPath + ": No such file or directory";
    }
    bool BringBack()
    {
        if (server_)
            return server_->start();
        return StartDevice("temp 28C");
    }
    std::string TemperatureBack() const { return server_ ? "25" : "28"; }

    // /metrics, once it holds the text; the last page read.
    bool PageHolds(const std::string& text)
    {
        return WaitFor(
            [&] {
                const auto reply = HttpRequest(httpPort_, "GET", "/metrics");
                page_ = reply && reply->status == 200 ? reply->body : "";
                return page_.find(text) != std::string::npos;
            },
            60s);
    }

    TemporaryDirectory dir_;
    rmk40sim::PtyServerOptions options_ = SteadySimulator();
    std::unique_ptr<rmk40sim::PtyServer> sim_;
    std::unique_ptr<Ser2net> server_;
    const int httpPort_ = FreePort();
    std::string page_;
};

TEST_P(ExporterPortGone, MetricsSayDownWithoutReadingsAndTheSamePortIsReadAgain)
{
    ChildProgram exporter({RMK40_EXPORTER_PROGRAM, "--port", Port(), "--listen",
                           "127.0.0.1:" + std::to_string(httpPort_), "--interval", "1"},
                          LogTo(dir_.File("exporter.log")));
    ASSERT_TRUE(PageHolds("\nrmk40_up 1\n")) << page_ << exporter.Log();
    EXPECT_NE(page_.find("\nrmk40_temperature_celsius 25\n"), std::string::npos) << page_;

    TakeAway();
    ASSERT_TRUE(PageHolds("\nrmk40_up 0\n")) << page_ << exporter.Log();
    for (const char* absent : {"rmk40_temperature_celsius", "rmk40_humidity_ratio", "rmk40_alarm_active",
                               "rmk40_output_on", "rmk40_phase_voltage_volts"})
        EXPECT_EQ(page_.find(std::string("\n") + absent + " "), std::string::npos) << "stale: " << absent << page_;
    EXPECT_TRUE(WaitFor([&] { return exporter.Log().find(": cannot open the port: ") != std::string::npos; }, 60s))
        << exporter.Log();
    EXPECT_NE(exporter.Log().find(WhyNot()), std::string::npos) << exporter.Log();
    EXPECT_NE(exporter.Log().find("the cabinet stopped answering; re-initialising\n"), std::string::npos)
        << exporter.Log();
    EXPECT_TRUE(exporter.Running());

    ASSERT_TRUE(BringBack());
    EXPECT_TRUE(PageHolds("\nrmk40_temperature_celsius " + TemperatureBack() + "\n")) << page_ << exporter.Log();
    EXPECT_NE(page_.find("\nrmk40_up 1\n"), std::string::npos) << page_;
    EXPECT_NE(exporter.Log().find("the cabinet answers again\n"), std::string::npos) << exporter.Log();
    EXPECT_EQ(exporter.Stop(), 0) << exporter.Log();
}

INSTANTIATE_TEST_SUITE_P(Ways, ExporterPortGone, ::testing::Values(Gone::DeviceVanishes, Gone::ServerHangsUp),
                         [](const ::testing::TestParamInfo<Gone>& info) {
                             return info.param == Gone::DeviceVanishes ? "DeviceVanishes" : "ServerHangsUp";
                         });

}  // namespace
}  // namespace rmk40::test
