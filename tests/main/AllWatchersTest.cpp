// One cabinet, one rmk40d, every kind of watcher at once: the operator's
// board on nut://, rmk40ctl --watch, Debian's upsc and Prometheus probing the
// daemon's cabinets as the packaged scrape configuration does. They show the
// same temperature, all follow the cabinet when it changes, and a threshold
// the board sets is what the NUT clients and Prometheus then read. Missing
// programs fail the test in CI and skip it elsewhere.

#include "MainWindowHarness.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/Prometheus.h"
#include "tests/support/RealPeer.h"
#include "tests/support/ServedCabinet.h"
#include "tests/support/SimulatorFixture.h"

#include <QSlider>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace rmk40::test {
namespace {

namespace fs = std::filesystem;

// Prometheus's first discovery and scrape of the daemon on a machine that
// runs the whole suite.
constexpr int kFirstScrapeMs = 120000;
constexpr int kFollowMs = 60000;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temperature of rmk40ctl's latest complete JSON line in its log; "none"
// before the first.
std::string LatestCtlTemperature(const fs::path& log)
{
    const std::string text = ReadText(log);
    std::istringstream lines(text.substr(0, text.rfind('\n') + 1));  // the complete lines only
    std::string line, latest;
    while (std::getline(lines, line))
        if (!line.empty())
            latest = line;
    const auto reading = nlohmann::json::parse(latest, nullptr, false);
    if (reading.is_discarded() || !reading.is_object() || !reading.contains("temperature"))
        return "none";
    return reading["temperature"].dump();
}

class AllWatchers : public ::testing::Test {
protected:
    void SetUp() override
    {
        RMK40_REQUIRE_PEER(::access("/usr/bin/upsc", X_OK) == 0, "/usr/bin/upsc");
        RMK40_REQUIRE_PEER(::access("/usr/bin/prometheus", X_OK) == 0, "/usr/bin/prometheus");
        auto sim = StartSimulator();
        ASSERT_NE(sim, nullptr);
        sim->command("temp 25C");
        service_ = std::make_unique<ServedCabinet>(
            RMK40D_PROGRAM, sim->slavePath(),
            ServedCabinet::UserTable("leitstand", "geheim", "actions = [\"SET\"]\ninstcmds = [\"all\"]\n"));
        ASSERT_TRUE(service_->Start()) << service_->Log();
        h_ = std::make_unique<MainWindowHarness>();
        h_->sim = std::move(sim);
    }
    void TearDown() override
    {
        ctl_.Stop();
        if (prometheus_)
            prometheus_->process.Stop();
        h_.reset();
        service_.reset();
        ::unsetenv("RMK40_NUT_PASSWORD");
    }

    fs::path CtlLog() const { return service_->Folder() / "rmk40ctl.log"; }

    std::string Upsc(const std::string& variable) const
    {
        std::string value
            = RunProgram({"/usr/bin/upsc",
                          std::string(ServedCabinet::kCabinet) + "@127.0.0.1:" + std::to_string(service_->nutPort),
                          variable})
                  .output;
        if (!value.empty() && value.back() == '\n')
            value.pop_back();
        return value;
    }

    std::string InPrometheus(const std::string& metric) const
    {
        return prometheus_->printed(metric + "{job=\"rmk40\",instance=\"" + ServedCabinet::kCabinet + "\"}")
            .value_or("none");
    }

    // The temperature each watcher shows now, in degrees Celsius.
    std::string Shown() const
    {
        QString board = h_->Text("Temp");
        board.remove(QStringLiteral("°C"));
        return "board " + board.toStdString() + ", rmk40ctl " + LatestCtlTemperature(CtlLog()) + ", upsc "
            + Upsc("ambient.temperature") + ", Prometheus " + InPrometheus("rmk40_temperature_celsius");
    }
    static std::string AllShowing(const std::string& celsius)
    {
        return "board " + celsius + ", rmk40ctl " + celsius + ", upsc " + celsius + ", Prometheus " + celsius;
    }

    std::string Logs() const
    {
        return "\nrmk40d:\n" + service_->Log() + "\nrmk40ctl:\n" + ctl_.Log() + "\nPrometheus:\n"
            + prometheus_->process.Log();
    }

    std::unique_ptr<ServedCabinet> service_;
    std::unique_ptr<MainWindowHarness> h_;
    std::unique_ptr<Prometheus> prometheus_;
    ChildProgram ctl_;
};

TEST_F(AllWatchers, TheBoardRmk40ctlUpscAndPrometheusFollowOneCabinetAndTheBoardsThreshold)
{
    // Prometheus on the packaged scrape configuration, pointed at the
    // daemon's HTTP port.
    prometheus_ = std::make_unique<Prometheus>(service_->Folder() / "prometheus");
    ASSERT_TRUE(prometheus_->start(Prometheus::ServiceScrapeConfig(service_->httpPort))) << Logs();
    ASSERT_TRUE(ctl_.Start({RMK40CTL_PATH, "--port", service_->Port(), "--json", "--watch"}, LogTo(CtlLog())));
    ::setenv("RMK40_NUT_PASSWORD", "geheim", 1);
    ::setenv("RMK40_COM1", service_->Port("leitstand").c_str(), 1);
    MainWindowHarness& h = *h_;
    ASSERT_TRUE(h.StartOnPort(0)) << "no port dialog";

    std::string shown;
    const auto allShow = [&](const std::string& celsius, int deadlineMs) {
        return h.TickUntil([&] { return (shown = Shown()) == AllShowing(celsius); }, deadlineMs);
    };
    ASSERT_TRUE(allShow("25", kFirstScrapeMs)) << shown << Logs();
    EXPECT_EQ(h.Status(), "RMK40 an COM1 initialisiert");

    h.sim->command("temp 31C");
    EXPECT_TRUE(allShow("31", kFollowMs)) << shown << Logs();

    ASSERT_EQ(Upsc("ambient.temperature.high"), "35");
    ASSERT_EQ(InPrometheus("rmk40_temperature_alarm_threshold_celsius"), "35");
    QSlider* bar = h.Child<QSlider>("TAlarmBar");
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Up);  // towards the top: the higher threshold
    std::string thresholds;
    EXPECT_TRUE(h.TickUntil(
        [&] {
            thresholds = "board " + h.Text("TAlarm").toStdString() + ", upsc " + Upsc("ambient.temperature.high")
                + ", Prometheus " + InPrometheus("rmk40_temperature_alarm_threshold_celsius");
            return thresholds == "board 40°C, upsc 40, Prometheus 40";
        },
        kFollowMs))
        << thresholds << Logs();

    ctl_.Interrupt();
    EXPECT_EQ(ctl_.Finish(), 0) << ctl_.Log();
    EXPECT_EQ(prometheus_->process.Stop(), 0) << prometheus_->process.Log();
}

}  // namespace
}  // namespace rmk40::test
