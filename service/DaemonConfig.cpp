#include "service/DaemonConfig.h"

#include "http/ListenAddress.h"
#include "service/CabinetPort.h"
#include "service/ConfigProblem.h"
#include "service/ReactionConfig.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

namespace rmk40::service {

using http::ListenAddress;
using http::ParseListenAddress;

namespace {

// The cabinet's own "-ups1"/"-ups2" devices must stay apart from every name.
constexpr std::size_t kMaxNameLength = 58;
// Both bounds are seconds and are themselves allowed. ReadCabinet's message spells the same
// numbers out, so it has to change with them.
constexpr double kMinInterval = 0.5;
constexpr double kMaxInterval = 3600;

using Problem = ConfigProblem;

using Result = std::optional<ConfigError>;

Result ReadListen(const toml::table& section, const std::string& prefix, const Problem& problem, std::string& listen)
{
    const toml::node* node = section.get("listen");
    if (!node)
        return std::nullopt;
    if (!node->is_string())
        return problem.at(*node, prefix + ".listen", "expected \"ADDRESS:PORT\", e.g. \"127.0.0.1:3493\"");
    const std::string value = *node->value<std::string>();
    const auto parsed = ParseListenAddress(value);
    if (const auto* wrong = std::get_if<std::string>(&parsed))
        return problem.at(*node, prefix + ".listen", *wrong);
    listen = value;
    return std::nullopt;
}

// `out` is written only when the key is there and in range, so a caller loads it with the current
// setting first. Both `low` and `high` are allowed.
Result ReadWholeNumber(const toml::table& section, const std::string& key, const std::string& qualified, long low,
                       long high, const Problem& problem, long& out)
{
    const toml::node* node = section.get(key);
    if (!node)
        return std::nullopt;
    // The type test has to come first: for a text, value<long>() is empty and must not be
    // dereferenced.
    if (!node->is_integer() || *node->value<long>() < low || *node->value<long>() > high)
        return problem.at(*node, qualified,
                          "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    out = *node->value<long>();
    return std::nullopt;
}

// Makes a misspelt optional key an error instead of a default that silently stays in force. A new
// key has to be added to the caller's list, or it is refused before its reader runs. `prefix`
// brings its own trailing dot and is empty for the top level.
Result CheckKeys(const toml::table& table, const std::string& prefix, std::initializer_list<std::string_view> known,
                 const Problem& problem)
{
    for (const auto& [key, node] : table)
        if (std::find(known.begin(), known.end(), key.str()) == known.end())
            return problem.at(key.source().begin.line, prefix + std::string(key.str()), "unknown key");
    return std::nullopt;
}

Result ReadFlag(const toml::table& table, const std::string& section, const char* key, const Problem& problem,
                bool& out)
{
    if (const toml::node* node = table.get(key)) {
        if (!node->is_boolean())
            return problem.at(*node, section + "." + key, "expected true or false");
        out = *node->value<bool>();
    }
    return std::nullopt;
}

// A certificate chain and its key, both or neither, in [nut] or [http].
Result ReadTlsFiles(const toml::table& table, const std::string& section, const Problem& problem,
                    std::string& certificate, std::string& key)
{
    for (const auto& [name, field] : {std::pair {"certificate", &certificate}, std::pair {"key", &key}})
        if (const toml::node* node = table.get(name)) {
            if (!node->is_string() || node->value<std::string>()->empty())
                return problem.at(*node, section + "." + name, "expected the path of a PEM file");
            *field = *node->value<std::string>();
        }
    if (certificate.empty() != key.empty())
        return problem.at(*table.get(key.empty() ? "certificate" : "key"),
                          section + (key.empty() ? ".key" : ".certificate"),
                          std::string(section == "nut" ? "STARTTLS" : "TLS") + " needs both " + section
                              + ".certificate and " + section + ".key");
    return std::nullopt;
}

Result ReadTls(const toml::table& nut, const Problem& problem, DaemonConfig& config)
{
    if (Result error = ReadTlsFiles(nut, "nut", problem, config.certificate, config.key))
        return error;
    if (Result error = ReadFlag(nut, "nut", "require_tls", problem, config.requireTls))
        return error;
    if (config.requireTls && config.certificate.empty())
        return problem.at(*nut.get("require_tls"), "nut.require_tls", "needs nut.certificate and nut.key");
    return std::nullopt;
}

Result ReadNut(const toml::table& nut, const Problem& problem, DaemonConfig& config)
{
    if (Result error = CheckKeys(
            nut, "nut.",
            {"listen", "max_clients", "max_clients_per_address", "idle_timeout", "certificate", "key", "require_tls"},
            problem))
        return error;
    if (Result error = ReadTls(nut, problem, config))
        return error;
    if (Result error = ReadListen(nut, "nut", problem, config.nutListen))
        return error;
    long clients = config.maxClients;
    if (Result error = ReadWholeNumber(nut, "max_clients", "nut.max_clients", 1, 10000, problem, clients))
        return error;
    config.maxClients = static_cast<int>(clients);
    long perAddress = config.maxClientsPerAddress;
    if (Result error
        = ReadWholeNumber(nut, "max_clients_per_address", "nut.max_clients_per_address", 1, 10000, problem, perAddress))
        return error;
    config.maxClientsPerAddress = static_cast<int>(perAddress);
    long idle = config.idleTimeout.count();
    if (Result error = ReadWholeNumber(nut, "idle_timeout", "nut.idle_timeout", 1, 86400, problem, idle))
        return error;
    config.idleTimeout = std::chrono::seconds(idle);
    return std::nullopt;
}

// The master agent's AgentX address as net-snmp writes it: a socket's path,
// or "tcp:HOST:PORT".
Result ReadSnmp(const toml::table& snmp, const Problem& problem, DaemonConfig& config)
{
    if (Result error = CheckKeys(snmp, "snmp.", {"agentx"}, problem))
        return error;
    if (const toml::node* node = snmp.get("agentx")) {
        if (!node->is_string() || node->value<std::string>()->empty())
            return problem.at(*node, "snmp.agentx",
                              "expected the master agent's AgentX socket, e.g. \"/var/agentx/master\" or "
                              "\"tcp:127.0.0.1:705\"");
        config.snmpAgentx = *node->value<std::string>();
    }
    return std::nullopt;
}

Result ReadHttp(const toml::table& http, const Problem& problem, DaemonConfig& config)
{
    if (Result error = CheckKeys(http, "http.",
                                 {"listen", "max_connections", "connections_per_address", "certificate", "key",
                                  "allow_plain_login", "require_login"},
                                 problem))
        return error;
    if (Result error = ReadTlsFiles(http, "http", problem, config.httpCertificate, config.httpKey))
        return error;
    if (Result error = ReadFlag(http, "http", "allow_plain_login", problem, config.allowPlainLogin))
        return error;
    if (Result error = ReadFlag(http, "http", "require_login", problem, config.requireLogin))
        return error;
    if (Result error = ReadListen(http, "http", problem, config.httpListen))
        return error;
    long total = config.httpMaxConnections, perAddress = config.httpPerAddress;
    if (Result error = ReadWholeNumber(http, "max_connections", "http.max_connections", 1, 100000, problem, total))
        return error;
    if (Result error = ReadWholeNumber(http, "connections_per_address", "http.connections_per_address", 1, 100000,
                                       problem, perAddress))
        return error;
    config.httpMaxConnections = static_cast<int>(total);
    config.httpPerAddress = static_cast<int>(perAddress);
    return std::nullopt;
}

Result ReadCabinet(const std::string& name, const toml::node& node, const Problem& problem, CabinetConfig& cabinet)
{
    const std::string prefix = "cabinet." + name;
    if (!ValidCabinetName(name))
        return problem.at(
            node, prefix,
            "a cabinet's name has at most 58 letters, digits, '-', '_' or '.' and does not begin with '-'");
    const toml::table* table = node.as_table();
    if (!table)
        return problem.at(node, prefix, "expected a table [" + prefix + "]");
    if (Result error = CheckKeys(*table, prefix + ".", {"port", "description", "interval", "reactions"}, problem))
        return error;
    cabinet.name = name;
    const toml::node* port = table->get("port");
    if (!port)
        return problem.at(node, prefix + ".port", "missing: the cabinet's port (a device path, rfc2217:// or tcp://)");
    if (!port->is_string() || port->value<std::string>()->empty())
        return problem.at(*port, prefix + ".port", "expected the port as a text");
    cabinet.port = *port->value<std::string>();
    if (const std::optional<std::string> wrong = PortNameProblem(cabinet.port))
        return problem.at(*port, prefix + ".port", *wrong);
    if (const toml::node* description = table->get("description")) {
        if (!description->is_string())
            return problem.at(*description, prefix + ".description", "expected a text");
        cabinet.description = *description->value<std::string>();
    }
    if (const toml::node* interval = table->get("interval")) {
        const std::optional<double> seconds = interval->value<double>();
        if (!(interval->is_integer() || interval->is_floating_point()) || !seconds || !std::isfinite(*seconds)
            || *seconds < kMinInterval || *seconds > kMaxInterval)
            return problem.at(*interval, prefix + ".interval", "expected seconds from 0.5 to 3600");
        cabinet.interval = std::chrono::milliseconds(std::llround(*seconds * 1000));
    }
    if (const toml::node* reactions = table->get("reactions"))
        return ReadReactions(*reactions, prefix + ".reactions", problem, cabinet.reactions);
    return std::nullopt;
}

std::variant<DaemonConfig, ConfigError> ReadTables(const toml::table& root, const Problem& problem)
{
    DaemonConfig config;
    if (Result error
        = CheckKeys(root, "", {"nut", "http", "snmp", "cabinet", "user", "users", "state_directory"}, problem))
        return *error;
    if (const toml::node* state = root.get("state_directory")) {
        if (!state->is_string() || state->value<std::string>()->empty())
            return problem.at(*state, "state_directory", "expected a folder as a text");
        // Relative to the file's folder, as the users file is.
        config.stateDirectory
            = (std::filesystem::path(problem.source()).parent_path() / *state->value<std::string>()).string();
    }
    if (std::optional<std::string> error = ReadUsers(root, problem.source(), config.users))
        return ConfigError {*error};
    if (const toml::node* nut = root.get("nut")) {
        if (!nut->is_table())
            return problem.at(*nut, "nut", "expected a table [nut]");
        if (Result error = ReadNut(*nut->as_table(), problem, config))
            return *error;
    }
    if (const toml::node* http = root.get("http")) {
        if (!http->is_table())
            return problem.at(*http, "http", "expected a table [http]");
        if (Result error = ReadHttp(*http->as_table(), problem, config))
            return *error;
    }
    if (const toml::node* snmp = root.get("snmp")) {
        if (!snmp->is_table())
            return problem.at(*snmp, "snmp", "expected a table [snmp]");
        if (Result error = ReadSnmp(*snmp->as_table(), problem, config))
            return *error;
    }
    if (const toml::node* cabinets = root.get("cabinet")) {
        if (!cabinets->is_table())
            return problem.at(*cabinets, "cabinet", "expected tables [cabinet.NAME]");
        // The first cabinet on each port, by the port it stands for.
        std::map<std::string, std::string> owners;
        for (const auto& [key, node] : *cabinets->as_table()) {
            CabinetConfig cabinet;
            if (Result error = ReadCabinet(std::string(key.str()), node, problem, cabinet))
                return *error;
            const auto [owner, first] = owners.emplace(PortIdentity(cabinet.port), cabinet.name);
            if (!first)
                return problem.at(*node.as_table()->get("port"), "cabinet." + cabinet.name + ".port",
                                  cabinet.port + " is also the port of cabinet." + owner->second
                                      + ": one port serves one cabinet");
            config.cabinets.push_back(std::move(cabinet));
        }
    }
    std::sort(config.cabinets.begin(), config.cabinets.end(),
              [](const CabinetConfig& a, const CabinetConfig& b) { return a.name < b.name; });
    return config;
}

}  // namespace

// Compares against plain ASCII ranges, so the result does not depend on the locale and a letter
// such as an umlaut is refused. The length counts bytes, which for the admitted characters is the
// same as letters.
bool ValidCabinetName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxNameLength || name.front() == '-')
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
            || c == '.';
    });
}

std::string DefaultStateDirectory()
{
    const char* systemd = std::getenv("STATE_DIRECTORY");
    if (!systemd || !*systemd)
        return "/var/lib/rmk40d";
    const std::string folders = systemd;
    return folders.substr(0, folders.find(':'));
}

std::variant<DaemonConfig, ConfigError> ParseConfig(const std::string& text, const std::string& source)
{
    const Problem problem(source);
    try {
        const toml::table root = toml::parse(text, source);
        return ReadTables(root, problem);
    } catch (const toml::parse_error& error) {
        return problem.syntax(error, text);
    }
}

std::variant<DaemonConfig, ConfigError> ReadConfigFile(const std::string& path)
{
    std::variant<std::string, ConfigError> text = ReadConfigText(path);
    if (auto* error = std::get_if<ConfigError>(&text))
        return std::move(*error);
    return ParseConfig(std::get<std::string>(text), path);
}

}  // namespace rmk40::service
