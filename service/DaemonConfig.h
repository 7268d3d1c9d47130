#pragma once
// The daemon's configuration file (TOML): the listen addresses, the limits
// that keep clients from taking the service down, and one table per cabinet.
//
//   state_directory = "/var/lib/rmk40d"   # what the daemon keeps across restarts
//   [nut]   listen = "127.0.0.1:3493", max_clients = 100, max_clients_per_address = 20,
//           idle_timeout = 300
//           certificate = "/etc/rmk40/cert.pem", key = "/etc/rmk40/key.pem",
//           require_tls = false
//   [http]  listen = "127.0.0.1:9746", max_connections = 1024,
//           connections_per_address = 64   # default: 2 per cabinet, at least 64
//           certificate = "/etc/rmk40/cert.pem", key = "/etc/rmk40/key.pem",
//           allow_plain_login = false, require_login = false
//   [snmp]  agentx = "/var/agentx/master"   # or "tcp:127.0.0.1:705"; no SNMP without
//   [cabinet.serverraum-nord]
//   port = "/dev/ttyUSB0"    # or "rfc2217://host:port", "tcp://host:port?baud=N"
//   description = "Serverraum Nord, Schrank 3"
//   interval = 2             # seconds between polls
//   [cabinet.serverraum-nord.reactions]
//   ups1_battery = ["/usr/local/bin/page-oncall", "{cabinet}", "{event}"]
//
// and the NUT users (service/UserConfig.h). Every problem is told as "FILE:LINE: KEY: what is wrong".

#include "service/UserConfig.h"

#include "service/CabinetReaction.h"

#include <chrono>
#include <string>
#include <variant>
#include <vector>

namespace rmk40::service {

inline constexpr const char* kDefaultConfigPath = "/etc/rmk40/rmk40d.toml";

// systemd's $STATE_DIRECTORY (its first folder), else /var/lib/rmk40d.
std::string DefaultStateDirectory();

struct CabinetConfig {
    std::string name;  // the table's key: the NUT device and Prometheus target
    std::string port;
    std::string description;
    std::chrono::milliseconds interval {2000};
    std::vector<CabinetReaction> reactions;  // by the sources' positions

    bool operator==(const CabinetConfig&) const = default;
    // The same cabinet watched the same way: only its reactions may differ.
    bool sameWatch(const CabinetConfig& other) const
    {
        CabinetConfig mine = *this, theirs = other;
        mine.reactions.clear();
        theirs.reactions.clear();
        return mine == theirs;
    }
};

struct DaemonConfig {
    std::string nutListen = "127.0.0.1:3493";
    std::string httpListen = "127.0.0.1:9746";
    // 0: the default, from the cabinets' count (HttpLimitsOf).
    int httpMaxConnections = 0;
    int httpPerAddress = 0;
    int maxClients = 100;
    int maxClientsPerAddress = 20;
    std::chrono::seconds idleTimeout {300};
    std::vector<CabinetConfig> cabinets;  // by name
    // STARTTLS with this certificate chain and key (PEM files); with
    // requireTls, nothing that carries a password or a write before it.
    std::string certificate, key;
    bool requireTls = false;
    std::vector<NutUser> users;
    // The HTTP side with TLS from this certificate chain and key. Without
    // TLS, web logins come from loopback only unless allowPlainLogin;
    // with requireLogin, reading the board needs a login too.
    std::string httpCertificate, httpKey;
    bool allowPlainLogin = false;
    bool requireLogin = false;
    // The site's snmpd to serve the cabinets through as an AgentX subagent;
    // empty: no SNMP.
    std::string snmpAgentx;
    // What the daemon keeps across its restarts lives here, each part in a
    // file of its own: systemd's StateDirectory unless the file names one.
    std::string stateDirectory = DefaultStateDirectory();
};

struct ConfigError {
    std::string message;
};

// `source` names the file in messages.
std::variant<DaemonConfig, ConfigError> ParseConfig(const std::string& text, const std::string& source);
std::variant<DaemonConfig, ConfigError> ReadConfigFile(const std::string& path);

// A cabinet's name is a NUT device name and a Prometheus label value: letters,
// digits, '-', '_' and '.', not starting with '-'.
bool ValidCabinetName(const std::string& name);

}  // namespace rmk40::service
