/*
 * Runs the server as a child process and asks it over HTTP. The constructor only picks the port
 * and makes the data folder; start() writes the configuration, launches the program and polls it,
 * and queries have an answer only after that. They build on each other: value() converts the text
 * from printed(), which takes the single series from query(), so a failed query ends as nullopt in
 * both.
 */
#include "tests/support/Prometheus.h"

#include "tests/support/LocalHttp.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitFor.h"

#include <regex>

namespace rmk40::test {

namespace fs = std::filesystem;

Prometheus::Prometheus(fs::path dir) : dir_(std::move(dir)), port_(FreePort())
{
    fs::create_directories(dir_ / "data");
}

bool Prometheus::start(const std::string& config)
{
    WriteBytes(configFile().string(), config);
    return process.Start({"/usr/bin/prometheus", "--config.file=" + configFile().string(),
                          "--storage.tsdb.path=" + (dir_ / "data").string(),
                          "--web.listen-address=127.0.0.1:" + std::to_string(port_)},
                         LogTo(dir_ / "prometheus.log"))
        && WaitFor([this] {
               // While the server is still coming up, a refused connection gives nullopt and
               // simply means another try.
               const auto ready = HttpRequest(port_, "GET", "/-/ready");
               return ready && ready->status == 200;
           });
}

nlohmann::json Prometheus::query(const std::string& expression) const
{
    const auto reply = HttpRequest(port_, "GET", "/api/v1/query?query=" + UrlEncoded(expression));
    if (!reply || reply->status != 200)
        return nlohmann::json::array();
    // With exceptions switched off, a malformed body gives a discarded value, which the next check
    // catches.
    const nlohmann::json answer = nlohmann::json::parse(reply->body, nullptr, false);
    if (answer.is_discarded() || answer.value("status", "") != "success")
        return nlohmann::json::array();
    return answer["data"]["result"];
}

std::optional<std::string> Prometheus::printed(const std::string& expression) const
{
    const nlohmann::json result = query(expression);
    if (result.size() != 1)
        return std::nullopt;
    // A sample is a pair of time and text: [1700000000.5, "42"] gives "42".
    return result[0]["value"][1].get<std::string>();
}

std::optional<double> Prometheus::value(const std::string& expression) const
{
    const std::optional<std::string> text = printed(expression);
    // stod also reads the "NaN" and "+Inf" that Prometheus prints.
    return text ? std::optional<double>(std::stod(*text)) : std::nullopt;
}

std::string Prometheus::ServiceScrapeConfig(int serviceHttpPort)
{
    std::string config
        = std::regex_replace(ReadBytes((fs::path(RMK40_PACKAGING_DIR) / "prometheus-rmk40d.yml").string()),
                             std::regex("127\\.0\\.0\\.1:9746"), "127.0.0.1:" + std::to_string(serviceHttpPort));
    // Whatever interval the packaged file names, say 30s, is replaced up to the next white space.
    config = std::regex_replace(config, std::regex("refresh_interval: \\S+"), "refresh_interval: 1s");
    return "global:\n  scrape_interval: 1s\n" + config;
}

}  // namespace rmk40::test
