#pragma once
// Prometheus as a program of its own, for the tests against the real server:
// its configuration, data and log in a folder of the test's, a free port,
// and instant queries of its HTTP API.

#include "tests/support/ChildProgram.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace rmk40::test {

class Prometheus {
public:
    explicit Prometheus(std::filesystem::path dir);

    // Started on this configuration (written to prometheus.yml in the folder,
    // so rule files beside it are found) and ready to answer.
    bool start(const std::string& config);
    int port() const { return port_; }
    std::filesystem::path configFile() const { return dir_ / "prometheus.yml"; }

    // The result vector of an instant query; empty also when the query failed.
    nlohmann::json query(const std::string& expression) const;
    // The one value of an instant query as Prometheus prints it, while there
    // is exactly one series.
    std::optional<std::string> printed(const std::string& expression) const;
    std::optional<double> value(const std::string& expression) const;

    // The packaged scrape configuration of rmk40d's cabinets, pointed at a
    // daemon's HTTP port and made quick: discovery and scrape every second.
    static std::string ServiceScrapeConfig(int serviceHttpPort);

    ChildProgram process;

private:
    std::filesystem::path dir_;
    int port_;
};

}  // namespace rmk40::test
