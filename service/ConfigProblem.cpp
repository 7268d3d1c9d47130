#include "service/ConfigProblem.h"

#include "service/NutDevices.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace rmk40::service {

namespace {

// The line of the text, 1 for the first, without its line end and blanks
// around it.
std::string LineOf(const std::string& text, std::size_t number)
{
    std::istringstream lines(text);
    std::string line;
    for (std::size_t i = 0; i < number && std::getline(lines, line); ++i) {
    }
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

// The table a header line "[a.b]  # comment" opens, as written, or "".
std::string HeaderOf(const std::string& line)
{
    if (line.empty() || line.front() != '[' || line.rfind("[[", 0) == 0)
        return {};
    const auto close = line.find(']');
    if (close == std::string::npos)
        return {};
    std::string name = line.substr(1, close - 1);
    name.erase(0, name.find_first_not_of(" \t"));
    name.erase(name.find_last_not_of(" \t") + 1);
    return name;
}

}  // namespace

ConfigError ConfigProblem::at(std::size_t line, const std::string& key, const std::string& what) const
{
    return {source_ + ":" + std::to_string(line) + ": " + NutSafeText(key) + ": " + NutSafeText(what)};
}

ConfigError ConfigProblem::syntax(const toml::parse_error& error, const std::string& text) const
{
    const std::size_t line = error.source().begin.line;
    const std::string table = HeaderOf(LineOf(text, line));
    // The parser's description quotes what it saw, a line break or control
    // character of the file too: the message stays one line.
    const std::string description = NutSafeText(error.description());
    if (table.empty() || description.find("redefine") == std::string::npos)
        return {source_ + ":" + std::to_string(line) + ": " + description};
    for (std::size_t earlier = 1; earlier < line; ++earlier)
        if (HeaderOf(LineOf(text, earlier)) == table)
            return at(line, table, "the table [" + table + "] is already on line " + std::to_string(earlier));
    return at(line, table, "the table [" + table + "] is given twice");
}

std::variant<std::string, ConfigError> ReadConfigText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return ConfigError {path + ": cannot read the file: " + std::strerror(errno)};
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace rmk40::service
