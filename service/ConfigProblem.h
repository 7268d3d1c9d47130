#pragma once
// Where a configuration problem lies, said as "FILE:LINE: KEY: what is wrong",
// the same for every table and every file of the daemon's configuration.

#include "service/DaemonConfig.h"

#include <toml++/toml.h>

#include <string>
#include <variant>

namespace rmk40::service {

class ConfigProblem {
public:
    explicit ConfigProblem(std::string source) : source_(std::move(source)) { }

    const std::string& source() const { return source_; }

    ConfigError at(const toml::node& node, const std::string& key, const std::string& what) const
    {
        return at(node.source().begin.line, key, what);
    }
    // A quoted key or a value told back may hold a line break or control
    // character of the file: the message stays one line.
    ConfigError at(std::size_t line, const std::string& key, const std::string& what) const;

    // The parser's own words for the text's syntax error, but for a table
    // given twice, which an administrator meets when copying a cabinet's or a
    // user's table: then the table and where it was first.
    ConfigError syntax(const toml::parse_error& error, const std::string& text) const;

private:
    std::string source_;
};

// A configuration file's whole text, or why it cannot be read, with the
// system's reason.
std::variant<std::string, ConfigError> ReadConfigText(const std::string& path);

}  // namespace rmk40::service
