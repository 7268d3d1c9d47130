#pragma once
// Where a configuration problem lies, said as "FILE:LINE: KEY: what is wrong",
// the same for every table of the daemon's configuration file.

#include "service/DaemonConfig.h"

#include <toml++/toml.h>

#include <string>

namespace rmk40::service {

class ConfigProblem {
public:
    explicit ConfigProblem(std::string source) : source_(std::move(source)) { }

    const std::string& source() const { return source_; }

    ConfigError at(const toml::node& node, const std::string& key, const std::string& what) const
    {
        return at(node.source().begin.line, key, what);
    }
    ConfigError at(std::size_t line, const std::string& key, const std::string& what) const
    {
        return {source_ + ":" + std::to_string(line) + ": " + key + ": " + what};
    }

private:
    std::string source_;
};

}  // namespace rmk40::service
