// The exporter against the real engines: the simulator on a pseudo-terminal,
// rmk40-exporter on it, Prometheus scraping it every second and Alertmanager
// sending to a webhook of the test. Prometheus and Alertmanager run with
// their own configuration, data directories and free ports.

#include "tests/support/ChildProgram.h"
#include "tests/support/LocalHttp.h"
#include "tests/support/Prometheus.h"
#include "tests/support/RealPeer.h"
#include "tests/support/SimulatedCabinet.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

namespace rmk40::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs a program to its end, with `input` on its standard input; both its
// outputs.
ProgramRun RunToEnd(const std::vector<std::string>& argv, const fs::path& dir, const std::string& input = "")
{
    // The counter gives each run its own input file, input-1 then input-2, so a later run never
    // overwrites an earlier one's input.
    static int runs = 0;
    ChildOptions options;
    options.input = dir / ("input-" + std::to_string(++runs));
    // Written even when the input is empty, so a program that reads its standard input meets the
    // end of the file instead of waiting.
    WriteBytes(options.input, input);
    return RunProgram(argv, options);
}

// Looks in three fixed directories, not along PATH. X_OK asks for execute permission, so a file
// that is there but cannot be run counts as not installed.
bool Installed(const char* program)
{
    for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
        if (::access((std::string(dir) + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// The shipped rules with every `for:` cut to one second, so the test needs
// no minute per alert.
std::string RulesWithShortFor()
{
    // Works on the text, not on parsed YAML: "for: 5m" becomes "for: 1s", and so would the same
    // words inside an annotation.
    return std::regex_replace(ReadBytes(fs::path(RMK40_PACKAGING_DIR) / "rmk40-alerts.yml"), std::regex(R"(for: \S+)"),
                              "for: 1s");
}

// The whole chain of servers with its ports and scratch directory. The order of the members
// matters: dir comes from scratch, and the simulator and Prometheus are built from dir.
// Destruction runs the other way, so the directory outlives the programs that write into it.
class Site {
public:
    TemporaryDirectory scratch;
    fs::path dir = scratch.Path();
    int exporterPort = FreePort();
    int alertmanagerPort = FreePort();
    WebhookReceiver webhook;
    SimulatedCabinet simulator {RMK40SIM_PROGRAM, dir / "sim"};
    Prometheus prometheus {dir / "prometheus"};
    ChildProgram exporter, alertmanager;

    ~Site()
    {
        // Readers stop before what they read from: Prometheus scrapes the exporter and notifies
        // Alertmanager, and the exporter reads the simulator. This also runs after a start that
        // failed half way, when some of these were never started.
        prometheus.process.Stop();
        alertmanager.Stop();
        exporter.Stop();
        simulator.stop();
    }

    // Both outputs of a server to a log in the site's directory.
    ChildOptions Logged(const std::string& name) const { return LogTo(dir / (name + ".log")); }

    std::string send(const std::string& command) { return simulator.send(command); }

    // The simulator's state as key=value lines.
    std::map<std::string, std::string> dump() { return simulator.dump(); }

    bool startExporter()
    {
        // Waits for a reading of the cabinet, not just for an open port. The newline before the
        // name ties the match to the start of a line, so HELP and TYPE lines do not count.
        return exporter.Start({RMK40_EXPORTER_PROGRAM, "--port", simulator.link().string(), "--listen",
                               "127.0.0.1:" + std::to_string(exporterPort), "--interval", "1"},
                              Logged("exporter"))
            && WaitFor([this] {
                   const auto page = HttpRequest(exporterPort, "GET", "/metrics");
                   return page && page->body.find("\nrmk40_up 1") != std::string::npos;
               });
    }

    bool startAlertmanager()
    {
        // The one-second group times let a notification out soon after an alert changes, and the
        // one-hour repeat keeps a firing alert from being sent again during a test. Without
        // send_resolved the webhook would not hear that an alert has ended.
        WriteBytes(dir / "alertmanager.yml",
                   "route:\n  receiver: hook\n  group_by: [alertname]\n  group_wait: 1s\n  group_interval: 1s\n"
                   "  repeat_interval: 1h\nreceivers:\n  - name: hook\n    webhook_configs:\n"
                   "      - url: http://127.0.0.1:"
                       + std::to_string(webhook.port()) + "/\n        send_resolved: true\n");
        fs::create_directories(dir / "alertmanager-data");
        return alertmanager.Start(
                   {"/usr/bin/prometheus-alertmanager", "--config.file=" + (dir / "alertmanager.yml").string(),
                    "--storage.path=" + (dir / "alertmanager-data").string(),
                    "--web.listen-address=127.0.0.1:" + std::to_string(alertmanagerPort), "--cluster.listen-address="},
                   Logged("alertmanager"))
            && WaitFor([this] {
                   // A 200 from the readiness endpoint means Alertmanager can take alerts, which a
                   // started process alone does not show.
                   const auto ready = HttpRequest(alertmanagerPort, "GET", "/-/ready");
                   return ready && ready->status == 200;
               });
    }

    std::string prometheusConfig() const
    {
        // The rule file is named relative to the configuration file, so startPrometheus has to put
        // rules.yml beside it. Scraping and evaluating every second lets an alert with a
        // one-second "for" fire within a few seconds.
        return "global:\n  scrape_interval: 1s\n  evaluation_interval: 1s\n"
               "rule_files:\n  - rules.yml\n"
               "alerting:\n  alertmanagers:\n    - static_configs:\n        - targets: [\"127.0.0.1:"
            + std::to_string(alertmanagerPort)
            + "\"]\n"
              "scrape_configs:\n  - job_name: rmk40\n    static_configs:\n      - targets: [\"127.0.0.1:"
            + std::to_string(exporterPort) + "\"]\n";
    }

    bool startPrometheus()
    {
        WriteBytes(prometheus.configFile().parent_path() / "rules.yml", RulesWithShortFor());
        return prometheus.start(prometheusConfig());
    }

    json query(const std::string& expression) { return prometheus.query(expression); }
    std::optional<double> value(const std::string& expression) { return prometheus.value(expression); }

    bool valueBecomes(const std::string& expression, double expected)
    {
        // A change reaches Prometheus only with a later scrape, hence the polling; a missing value
        // counts as not yet there. The tolerance absorbs floating-point error in ratios such as
        // 0.57.
        return WaitFor([&] {
            const auto v = value(expression);
            return v && std::fabs(*v - expected) < 1e-9;
        });
    }

    std::string alertState(const std::string& alertname)
    {
        // Prometheus lists only pending and firing alerts here, so an inactive one gives the empty
        // string, as do a failed request and a reply that is not JSON. Callers poll, so a passing
        // failure is simply tried again.
        const auto reply = HttpRequest(prometheus.port(), "GET", "/api/v1/alerts");
        if (!reply)
            return "";
        const json answer = json::parse(reply->body, nullptr, false);
        if (answer.is_discarded())
            return "";
        for (const json& alert : answer["data"]["alerts"])
            if (alert["labels"].value("alertname", "") == alertname)
                return alert.value("state", "");
        return "";
    }

    // Whether the webhook got a notification with the alert in that status.
    bool webhookGot(const std::string& alertname, const std::string& status)
    {
        // Alertmanager groups alerts, so one message can carry several. Name and status must match
        // on the same alert, and a body that is not JSON is passed over.
        for (const std::string& body : webhook.bodies()) {
            const json message = json::parse(body, nullptr, false);
            if (message.is_discarded())
                continue;
            for (const json& alert : message["alerts"])
                if (alert["labels"].value("alertname", "") == alertname && alert.value("status", "") == status)
                    return true;
        }
        return false;
    }
};

// The tests share one site, started once for the suite, so each sees the readings and thresholds
// that earlier ones left. The suite's setup only records its outcome in missing_ and ready_; SetUp
// turns that into a result for each test.
class RealServers : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The first missing program ends the setup before a site exists, which leaves site_ null.
        // No server here needs promtool, but the last test runs it.
        for (const char* program : {"prometheus", "prometheus-alertmanager", "promtool"}) {
            if (!Installed(program)) {
                missing_
                    = std::string(program) + " is not installed (Debian packages prometheus, prometheus-alertmanager)";
                return;
            }
        }
        site_ = std::make_unique<Site>();
        // The order follows the dependencies: the exporter needs the simulator's link, and
        // Prometheus comes last, when both its scrape target and its Alertmanager answer. The
        // first failure skips the remaining starts.
        ready_ = site_->simulator.start() && site_->startExporter() && site_->startAlertmanager()
            && site_->startPrometheus();
    }
    // Stops the servers through the site's destructor at the end of the suite; with no site made,
    // the reset does nothing.
    static void TearDownTestSuite() { site_.reset(); }

    void SetUp() override
    {
        // Checked before anything touches site_, which is null whenever missing_ is set.
        if (!missing_.empty()) {
            RMK40_REQUIRE_PEER(false, missing_);
        }
        ASSERT_TRUE(ready_) << "the site did not start; logs in " << site_->dir << "\nexporter:\n"
                            << site_->exporter.Log() << "\nprometheus:\n"
                            << site_->prometheus.process.Log() << "\nalertmanager:\n"
                            << site_->alertmanager.Log();
        // Waits until Prometheus itself sees the cabinet up, so a test that follows a stop of the
        // simulator does not begin before the recovery.
        ASSERT_TRUE(site_->valueBecomes("rmk40_up", 1)) << site_->exporter.Log();
    }

    // Static because GoogleTest makes a new fixture object for every test, while the site has to
    // last for the whole suite.
    static std::unique_ptr<Site> site_;
    static bool ready_;
    static std::string missing_;
};

std::unique_ptr<Site> RealServers::site_;
bool RealServers::ready_ = false;
std::string RealServers::missing_;

TEST_F(RealServers, ReadingsInPrometheusEqualWhatTheSimulatorHolds)
{
    Site& site = *site_;
    for (const char* command : {"temp 31C", "hum 57", "phase 1 231", "phase 2 219", "threshold 1011 086"})
        ASSERT_EQ(site.send(command).rfind("OK", 0), 0u) << command;
    // Taken after the commands, so that the expected values are what the simulator holds and not
    // merely what it was told.
    auto held = site.dump();
    // The simulator holds Fahrenheit and the metric is expected in whole degrees Celsius: 88 gives
    // 31.1 and so 31.
    const double celsius = std::round((std::stod(held["temperature.f"]) - 32) * 5 / 9);
    EXPECT_TRUE(site.valueBecomes("rmk40_temperature_celsius", celsius));
    // The simulator's percentage becomes a ratio, 57 being expected as 0.57.
    EXPECT_TRUE(site.valueBecomes("rmk40_humidity_ratio", std::stod(held["humidity"]) / 100));
    EXPECT_TRUE(site.valueBecomes(R"(rmk40_phase_voltage_volts{phase="1"})", std::stod(held["phase1"])));
    EXPECT_TRUE(site.valueBecomes(R"(rmk40_phase_voltage_volts{phase="2"})", std::stod(held["phase2"])));
    // Asked once without waiting, since the series of phases 1 and 2 have already arrived by now.
    EXPECT_TRUE(site.query(R"(rmk40_phase_voltage_volts{phase="3"})").empty()) << "phase 3 is not in use";
    EXPECT_TRUE(site.valueBecomes("rmk40_fan_threshold_celsius", 30));
    // None of the commands above sets this threshold or the humidity one below, so 35 and 0.90 are
    // values the simulator already had.
    EXPECT_TRUE(site.valueBecomes("rmk40_temperature_alarm_threshold_celsius", 35));
    EXPECT_TRUE(site.valueBecomes("rmk40_humidity_alarm_threshold_ratio", 0.90));
    EXPECT_TRUE(site.valueBecomes(R"(rmk40_output_on{output="fan"})", held["output.fan"] == "on" ? 1 : 0));

    const json device = site.query("rmk40_device_info");
    // Asserted, not just expected, because the lines below index the first element.
    ASSERT_EQ(device.size(), 1u);
    EXPECT_EQ(device[0]["metric"]["model"], "RMK40");
    EXPECT_EQ(device[0]["metric"]["firmware"], held["firmware"]);
    EXPECT_EQ(device[0]["metric"]["serial"], "RMK40-0815-4711");
    const json door = site.query(R"(rmk40_source_info{source="digital3"})");
    ASSERT_EQ(door.size(), 1u);
    // The umlaut is the single byte FC in Windows-1252 and the two bytes C3 BC in UTF-8, so a name
    // passed through unconverted would fail here.
    EXPECT_EQ(door[0]["metric"]["name"].get<std::string>(), "Containert\u00fcr")
        << "the device's Windows-1252 name in UTF-8";
    EXPECT_EQ(site.query("rmk40_alarm_active").size(), 12u) << "13 evaluated sources less phase 3";
}

TEST_F(RealServers, ARaisedTemperatureAlarmFiresAndResolvesThroughAlertmanager)
{
    Site& site = *site_;
    ASSERT_EQ(site.send("raise temperature").rfind("OK", 0), 0u);
    // The alarm is followed link by link, from the metric through the rule to the webhook, so the
    // first failing line shows where it got stuck.
    EXPECT_TRUE(site.valueBecomes(R"(rmk40_alarm_active{source="temperature"})", 1));
    EXPECT_TRUE(WaitFor([&] { return site.alertState("RMK40TemperatureAlarm") == "firing"; }));
    EXPECT_TRUE(WaitFor([&] { return site.webhookGot("RMK40TemperatureAlarm", "firing"); }, std::chrono::seconds(60)))
        << site.alertmanager.Log();
    // At least one and not exactly one, because the exporter runs on across the suite's tests and
    // may have counted earlier alarms.
    EXPECT_GE(site.value(R"(rmk40_alarm_begins_total{source="temperature"})").value_or(0), 1);

    // Clearing is the second half of the test and also keeps the alarm from staying active for the
    // tests that follow.
    ASSERT_EQ(site.send("clear temperature").rfind("OK", 0), 0u);
    EXPECT_TRUE(site.valueBecomes(R"(rmk40_alarm_active{source="temperature"})", 0));
    EXPECT_TRUE(WaitFor([&] { return site.webhookGot("RMK40TemperatureAlarm", "resolved"); }, std::chrono::seconds(60)))
        << site.alertmanager.Log();
}

// A comparison keeps only the series that meet it; with "bool" it keeps
// every series, so an expression is checked for data in any state.
std::string EveryComparisonAsBool(const std::string& expression)
{
    // "rmk40_up == 0" becomes "rmk40_up == bool 0", which gives 0 while the cabinet is up instead
    // of an empty result. Only comparisons with a number on the right are changed; label matchers
    // compare with a quoted string and stay as they are.
    return std::regex_replace(expression, std::regex(R"((==|!=|>=|<=|>|<)\s*(-?[0-9.]+))"), "$1 bool $2");
}

std::vector<std::string> ShippedExpressions()
{
    std::vector<std::string> expressions;
    std::istringstream rules(ReadBytes(fs::path(RMK40_PACKAGING_DIR) / "rmk40-alerts.yml"));
    // Reads line by line, so an expression has to stand on the same line as its key; the 6 is the
    // length of "expr: ". An expression folded over several lines would not be picked up whole.
    for (std::string line; std::getline(rules, line);)
        if (const auto at = line.find("expr: "); at != std::string::npos)
            expressions.push_back(line.substr(at + 6));
    const json dashboard = json::parse(ReadBytes(fs::path(RMK40_PACKAGING_DIR) / "grafana-rmk40.json"));
    // Goes through the top-level panels only. Grafana would fill in $instance itself; here ".+"
    // takes its place and matches any instance that is not empty.
    for (const json& panel : dashboard["panels"])
        for (const json& target : panel["targets"])
            expressions.push_back(
                std::regex_replace(target["expr"].get<std::string>(), std::regex(R"(\$instance)"), ".+"));
    return expressions;
}

TEST_F(RealServers, EveryShippedExpressionFindsData)
{
    Site& site = *site_;
    const std::vector<std::string> expressions = ShippedExpressions();
    // Without this lower bound of 17, a change of layout that hides the expressions would leave
    // the loop below with little or nothing to check, and the test would still pass.
    ASSERT_GE(expressions.size(), 9u + 8u) << "the rules' and the dashboard's expressions were not found";
    // rate() and increase() need two samples in their window.
    ASSERT_TRUE(WaitFor([&] { return !site.query("increase(rmk40_poll_failures_total[2m])").empty(); }));
    for (const std::string& expression : expressions) {
        const std::string asBool = EveryComparisonAsBool(expression);
        EXPECT_TRUE(WaitFor([&] { return !site.query(asBool).empty(); }, std::chrono::seconds(10)))
            << expression << "\n  queried as " << asBool;
    }
}

TEST_F(RealServers, AStoppedSimulatorGivesUpZeroAndItsRestartBringsItBack)
{
    Site& site = *site_;
    site.simulator.stop();
    EXPECT_TRUE(site.valueBecomes("rmk40_up", 0)) << site.exporter.Log();
    // Prometheus marks a series stale once a scrape no longer contains it, so the query turns
    // empty soon after the exporter drops the reading.
    EXPECT_TRUE(WaitFor([&] { return site.query("rmk40_temperature_celsius").empty(); }))
        << "no stale reading while the cabinet does not answer";
    EXPECT_TRUE(site.query("rmk40_alarm_active").empty());

    // Only the simulator is started again; the exporter keeps running and has to find the cabinet
    // by itself. This also restores the shared site for later tests.
    ASSERT_TRUE(site.simulator.start());
    EXPECT_TRUE(site.valueBecomes("rmk40_up", 1)) << site.exporter.Log();
    EXPECT_TRUE(WaitFor([&] { return !site.query("rmk40_temperature_celsius").empty(); }));
    // Read after the recovery, when the messages for both the loss and the return can be expected
    // in the log.
    const std::string log = site.exporter.Log();
    EXPECT_NE(log.find("stopped answering"), std::string::npos) << log;
    EXPECT_NE(log.find("answers again"), std::string::npos) << log;
}

TEST_F(RealServers, PromtoolAcceptsTheConfigurationsRulesAndMetrics)
{
    Site& site = *site_;
    const fs::path packaging = RMK40_PACKAGING_DIR;
    // Checks the configuration the running Prometheus was given; promtool follows its rule_files
    // entry too, and so reads the shortened rules.
    const ProgramRun config
        = RunToEnd({"promtool", "check", "config", site.prometheus.configFile().string()}, site.dir);
    EXPECT_EQ(config.status, 0) << config.output << config.errors;
    // The shipped scrape job, with its rule file where this tree has it.
    WriteBytes(site.dir / "shipped-prometheus.yml",
               std::regex_replace(ReadBytes(packaging / "prometheus-rmk40.yml"),
                                  std::regex("/etc/prometheus/rmk40-alerts.yml"),
                                  (packaging / "rmk40-alerts.yml").string()));
    const ProgramRun shipped
        = RunToEnd({"promtool", "check", "config", (site.dir / "shipped-prometheus.yml").string()}, site.dir);
    EXPECT_EQ(shipped.status, 0) << shipped.output << shipped.errors;
    // Checks the rules as shipped, with their full "for" times, unlike the copy beside the site's
    // own configuration.
    const ProgramRun rules
        = RunToEnd({"promtool", "check", "rules", (packaging / "rmk40-alerts.yml").string()}, site.dir);
    EXPECT_EQ(rules.status, 0) << rules.output << rules.errors;
    // Run on the file in its own directory, because promtool resolves the rule files named in a
    // unit test relative to that test file.
    const ProgramRun unitTests
        = RunToEnd({"promtool", "test", "rules", (packaging / "rmk40-alerts.test.yml").string()}, site.dir);
    EXPECT_EQ(unitTests.status, 0) << unitTests.output << unitTests.errors;

    const auto page = HttpRequest(site.exporterPort, "GET", "/metrics");
    ASSERT_TRUE(page && page->status == 200);
    // This promtool command reads the metrics from standard input, so the page just fetched is
    // handed over as the input.
    const ProgramRun metrics = RunToEnd({"promtool", "check", "metrics"}, site.dir, page->body);
    EXPECT_EQ(metrics.status, 0) << metrics.output << metrics.errors;
    EXPECT_EQ(metrics.output + metrics.errors, "") << "no lint remarks";
}

}  // namespace
}  // namespace rmk40::test
