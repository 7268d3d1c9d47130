// The board on a cabinet behind a real serial device server: ser2net in front
// of the simulator's pseudo-terminal, COM1 naming its Telnet (RFC 2217) or its
// raw TCP address, shows the cabinet as on a local port, and a server that
// goes away and comes back is an outage the board recovers from by itself.

#include "MainWindowHarness.h"
#include "tests/support/Ser2net.h"

#include <cstdlib>

namespace rmk40::test {
namespace {

struct Mode {
    const char* name;
    std::string (Ser2net::*address)() const;
    int baud;  // the simulator's: the raw accepter's line is fixed at 9600
};

// Named in the test list by its mode.
void PrintTo(const Mode& mode, std::ostream* out)
{
    *out << mode.name;
}

class DeviceServerBoard : public ::testing::TestWithParam<Mode> { };

TEST_P(DeviceServerBoard, ShowsTheCabinetsTemperatureAndNames)
{
    RMK40_REQUIRE_SER2NET();
    rmk40sim::PtyServerOptions options = SteadySimulator();
    options.baud = GetParam().baud;
    auto sim = std::make_unique<rmk40sim::PtyServer>(options);
    ASSERT_TRUE(sim->start()) << sim->lastError();
    sim->command("temp 25C");
    sim->command("name 1210 Brandmelder");
    Ser2net server(sim->slavePath());
    ASSERT_TRUE(server.start()) << server.log();

    MainWindowHarness h;
    h.sim = std::move(sim);
    const std::string port = (server.*GetParam().address)();
    ::setenv("RMK40_COM1", port.c_str(), 1);
    EXPECT_TRUE(h.StartOnPort(0)) << "no port dialog";
    ASSERT_TRUE(h.TickUntil([&] { return h.Status() == "RMK40 an COM1 initialisiert" && h.Text("Temp") == "25°C"; }))
        << port << ": " << h.Status().toStdString() << " / " << h.Text("Temp").toStdString() << "\n"
        << server.log();
    EXPECT_FALSE(h.window->State().DemoMode);
    EXPECT_EQ(h.Text("ATD1"), "Brandmelder");
    EXPECT_EQ(h.Text("FVersion"), "2.1)");
    EXPECT_TRUE(h.Child<QStatusBar>("StatusBar1")->toolTip().isEmpty())
        << h.Child<QStatusBar>("StatusBar1")->toolTip().toStdString();

    server.kill();
    ASSERT_TRUE(h.TickUntil([&] { return h.Status() == "Keine Antwort von der RMK40 an COM1"; }))
        << h.Status().toStdString();
    EXPECT_EQ(h.Text("Temp"), QStringLiteral("\u2014"));
    ASSERT_TRUE(server.start()) << server.log();
    h.sim->command("temp 30C");
    EXPECT_TRUE(h.TickUntil([&] { return h.Status() == "RMK40 an COM1 initialisiert" && h.Text("Temp") == "30°C"; }))
        << h.Status().toStdString() << " / " << h.Text("Temp").toStdString() << "\n"
        << server.log();
}

INSTANTIATE_TEST_SUITE_P(BothModes, DeviceServerBoard,
                         ::testing::Values(Mode {"Rfc2217", &Ser2net::Rfc2217, 2400},
                                           Mode {"RawTcp", &Ser2net::Raw, 9600}),
                         [](const ::testing::TestParamInfo<Mode>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rmk40::test
