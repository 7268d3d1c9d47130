/*
 * Checks how the daemon's settings come from its TOML file and from its command line. ParseConfig
 * takes the text and the file's name and gives either a DaemonConfig or a ConfigError whose
 * message is ready to print, and ReadConfigFile gives the same pair of outcomes for a path.
 * DaemonHttpLimits then works out the connection limits from a parsed configuration. Most refusals
 * are compared by their beginning only, so the place and the key are fixed while the rest of the
 * wording may change. One test sets STATE_DIRECTORY for the whole process and must remove it
 * again.
 */
#include "service/DaemonConfig.h"
#include "service/DaemonOptions.h"
#include "service/HttpPages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace rmk40::service {
namespace {

TEST(DaemonConfig, ReadsListenAddressesLimitsAndCabinetsByName)
{
    // Every key here has a value that differs from the default, where the defaults test below
    // states one, so a key that is read but dropped shows up.
    const auto parsed = ParseConfig(
        "[nut]\nlisten = \"0.0.0.0:3493\"\nmax_clients = 7\nidle_timeout = 30\nmax_clients_per_address = 3\n"
        "[http]\nlisten = \"[::1]:9746\"\nmax_connections = 300\nconnections_per_address = 150\n"
        "certificate = \"/etc/rmk40/web.pem\"\nkey = \"/etc/rmk40/web.key\"\n"
        "allow_plain_login = true\nrequire_login = true\n"
        "[snmp]\nagentx = \"tcp:127.0.0.1:705\"\n"
        "[cabinet.serverraum-nord]\nport = \"/dev/ttyUSB0\"\ndescription = \"Nord\"\n"
        "interval = 1.5\n"
        "[cabinet.\"a.b\"]\nport = \"rfc2217://10.0.0.5:4001\"\n",
        "site.toml");
    // The message is streamed only when the assertion fails, and only then does the variant hold a
    // ConfigError, so std::get does not throw.
    ASSERT_TRUE(std::holds_alternative<DaemonConfig>(parsed)) << std::get<ConfigError>(parsed).message;
    const DaemonConfig& config = std::get<DaemonConfig>(parsed);
    EXPECT_EQ(config.nutListen, "0.0.0.0:3493");
    EXPECT_EQ(config.httpListen, "[::1]:9746");
    EXPECT_EQ(config.maxClients, 7);
    EXPECT_EQ(config.maxClientsPerAddress, 3);
    EXPECT_EQ(config.idleTimeout, std::chrono::seconds(30));
    EXPECT_EQ(config.httpMaxConnections, 300);
    EXPECT_EQ(config.httpPerAddress, 150);
    EXPECT_EQ(config.httpCertificate, "/etc/rmk40/web.pem");
    EXPECT_EQ(config.httpKey, "/etc/rmk40/web.key");
    EXPECT_TRUE(config.allowPlainLogin);
    EXPECT_TRUE(config.requireLogin);
    EXPECT_EQ(config.snmpAgentx, "tcp:127.0.0.1:705");
    ASSERT_EQ(config.cabinets.size(), 2u);
    // The cabinets are ordered by name and not by their place in the file: "a.b" comes first
    // although it is written last. Its quotes make the dot part of the name.
    EXPECT_EQ(config.cabinets[1].name, "serverraum-nord");
    EXPECT_EQ(config.cabinets[1].description, "Nord");
    // Seconds in the file may have a fraction and are kept as milliseconds: 1.5 becomes 1500.
    EXPECT_EQ(config.cabinets[1].interval, std::chrono::milliseconds(1500));
}

TEST(DaemonConfig, DefaultsAreLoopbackAndTwoSeconds)
{
    const auto parsed = ParseConfig("[cabinet.c1]\nport = \"COM1\"\n", "f");
    ASSERT_TRUE(std::holds_alternative<DaemonConfig>(parsed));
    const DaemonConfig& config = std::get<DaemonConfig>(parsed);
    EXPECT_EQ(config.nutListen, "127.0.0.1:3493");
    EXPECT_FALSE(config.allowPlainLogin);
    EXPECT_FALSE(config.requireLogin);
    EXPECT_EQ(config.httpListen, "127.0.0.1:9746");
    EXPECT_EQ(config.cabinets.at(0).interval, std::chrono::milliseconds(2000));
    // Compared with the function and not with a fixed path, because the default depends on
    // STATE_DIRECTORY in the environment of the test run.
    EXPECT_EQ(config.stateDirectory, DefaultStateDirectory());
    EXPECT_EQ(config.snmpAgentx, "") << "no SNMP unless configured";
}

// Absolute as given, else beside the file, as the users file is.
TEST(DaemonConfig, TheStateDirectoryIsTheFilesOrSystemds)
{
    // Gives the directory or, for a refused text, the error's message, so that one helper serves
    // both kinds of check.
    const auto state = [](const char* text) {
        const auto parsed = ParseConfig(text, "/etc/rmk40/rmk40d.toml");
        return std::holds_alternative<DaemonConfig>(parsed) ? std::get<DaemonConfig>(parsed).stateDirectory
                                                            : std::get<ConfigError>(parsed).message;
    };
    EXPECT_EQ(state("state_directory = \"/srv/rmk40\"\n"), "/srv/rmk40");
    // A relative path is resolved against the folder of the configuration file, /etc/rmk40, and
    // not against the working directory.
    EXPECT_EQ(state("state_directory = \"state\"\n"), "/etc/rmk40/state");
    // rfind with position 0 can only match at the start, so a result of 0 means that the message
    // begins with this text.
    EXPECT_EQ(state("state_directory = 3\n").rfind("/etc/rmk40/rmk40d.toml:1: state_directory: expected", 0), 0u);
    ::setenv("STATE_DIRECTORY", "/var/lib/rmk40d:/var/lib/other", 1);
    // The variable may hold several directories separated by colons, and the first one is taken.
    EXPECT_EQ(DefaultStateDirectory(), "/var/lib/rmk40d");
    ::setenv("STATE_DIRECTORY", "/var/lib/private/rmk40d", 1);
    // An empty text parses without error, and its missing key falls back to the environment. The
    // variable is removed right after this, as it would otherwise reach later tests in the same
    // process.
    EXPECT_EQ(state(""), "/var/lib/private/rmk40d");
    ::unsetenv("STATE_DIRECTORY");
    // Without the variable a fixed path is the default.
    EXPECT_EQ(DefaultStateDirectory(), "/var/lib/rmk40d");
}

// One Prometheus scraping every cabinet at once keeps a connection per
// cabinet, and a second one while a scrape overlaps the next.
TEST(DaemonConfig, TheHttpLimitsLetOnePrometheusScrapeEveryCabinetAtOnce)
{
    // The rows fit two connections per cabinet but at least 64 per address, and in total twice
    // that but at least 1024. For 100 cabinets that is 200 and 1024, for 600 it is 1200 and 2400.
    // Values set in the file win even when they are lower, as 10 and 50 do for 100 cabinets.
    const struct {
        int cabinets;
        const char* http;
        int perAddress, total;
    } cases[] = {
        {1, "", 64, 1024},
        {100, "", 200, 1024},
        {600, "", 1200, 2400},
        {100, "max_connections = 50\nconnections_per_address = 10\n", 10, 50},
    };
    for (const auto& c : cases) {
        // The keys of the row have to follow [http] directly. After a [cabinet...] header TOML
        // would count them to that cabinet.
        std::string text = std::string("[http]\n") + c.http;
        for (int i = 0; i < c.cabinets; ++i)
            text += "[cabinet.c" + std::to_string(i) + "]\nport = \"/dev/ttyUSB" + std::to_string(i) + "\"\n";
        const auto parsed = ParseConfig(text, "f");
        ASSERT_TRUE(std::holds_alternative<DaemonConfig>(parsed)) << std::get<ConfigError>(parsed).message;
        const http::HttpLimits limits = DaemonHttpLimits(std::get<DaemonConfig>(parsed));
        EXPECT_EQ(limits.perAddress, c.perAddress) << c.cabinets;
        EXPECT_EQ(limits.maxConnections, c.total) << c.cabinets;
    }
}

TEST(DaemonConfig, EveryErrorNamesFileLineAndKey)
{
    // The line is that of the offending key. For a missing port it is that of the table's header,
    // and for a table given twice that of the second header. A key without its certificate is
    // reported at the key's line but names http.certificate. The row with the unclosed "[nut"
    // fixes only the place.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"[nut]\nlisten = 3493\n", "f.toml:2: nut.listen: expected \"ADDRESS:PORT\""},
        {"[nut]\n\nlisten = \"localhost\"\n", "f.toml:3: nut.listen: expected"},
        {"[http]\nlisten = \"1.2.3.4:99999\"\n", "f.toml:2: http.listen: expected"},
        {"[nut]\nmax_clients = 0\n", "f.toml:2: nut.max_clients: expected a whole number from 1"},
        {"[nut]\nmax_clients_per_address = 0\n", "f.toml:2: nut.max_clients_per_address: expected a whole number"},
        {"[http]\nconnections_per_address = 0\n", "f.toml:2: http.connections_per_address: expected a whole number"},
        {"[nut]\nlisten_on = \"x\"\n", "f.toml:2: nut.listen_on: unknown key"},
        {"colour = 1\n", "f.toml:1: colour: unknown key"},
        {"[snmp]\nagentx = 705\n", "f.toml:2: snmp.agentx: expected the master agent's AgentX socket"},
        {"[snmp]\nagentx = \"\"\n", "f.toml:2: snmp.agentx: expected"},
        {"[snmp]\nmaster = \"x\"\n", "f.toml:2: snmp.master: unknown key"},
        {"snmp = 1\n", "f.toml:1: snmp: expected a table [snmp]"},
        {"[cabinet.c1]\ndescription = \"x\"\n", "f.toml:1: cabinet.c1.port: missing"},
        {"[cabinet.c1]\nport = 5\n", "f.toml:2: cabinet.c1.port: expected the port as a text"},
        {"[cabinet.c1]\nport = \"COM1\"\ninterval = 0.1\n", "f.toml:3: cabinet.c1.interval: expected seconds"},
        {"[cabinet.c1]\nport = \"COM1\"\nbaud = 9600\n", "f.toml:3: cabinet.c1.baud: unknown key"},
        {"[cabinet.\"bad name\"]\nport = \"COM1\"\n", "f.toml:1: cabinet.bad name: a cabinet's name"},
        {"[cabinet.a.b]\nport = \"COM1\"\n", "f.toml:1: cabinet.a.b: unknown key"},
        {"[cabinet]\nc1 = 3\n", "f.toml:2: cabinet.c1: expected a table"},
        {"[nut\n", "f.toml:1: "},
        {"[http]\nkey = \"/k.pem\"\n", "f.toml:2: http.certificate: TLS needs both http.certificate and http.key"},
        {"[http]\ncertificate = \"\"\n", "f.toml:2: http.certificate: expected the path of a PEM file"},
        {"[http]\nallow_plain_login = \"yes\"\n", "f.toml:2: http.allow_plain_login: expected true or false"},
        {"[http]\nrequire_login = 1\n", "f.toml:2: http.require_login: expected true or false"},
        {"[cabinet.c1]\nport = \"COM1\"\n[cabinet.c1]\nport = \"COM2\"\n",
         "f.toml:3: cabinet.c1: the table [cabinet.c1] is already on line 1"},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseConfig(c.text, "f.toml");
        ASSERT_TRUE(std::holds_alternative<ConfigError>(parsed)) << c.text;
        // Only the beginning is compared, so a row may stop where the wording is of no interest.
        EXPECT_EQ(std::get<ConfigError>(parsed).message.rfind(c.message, 0), 0u)
            << c.text << " -> " << std::get<ConfigError>(parsed).message;
    }
}

// The parser's words and a quoted key alike may hold what the file holds.
TEST(DaemonConfig, ARefusalIsOneLineWhateverTheFileQuotes)
{
    // The texts hold a carriage return, a control character and, in the last two, escapes that
    // TOML turns into a real line break inside a key. Each of these could end up in the message
    // through a quotation.
    for (const char* text : {"[nut]\nrequire_tls = f\nx = 1\n", "[nut]\nrequire_tls = t\r\n", "a = \"\x01\"\n",
                             "[cabinet.\"a\\nb\"]\nport = \"COM1\"\n", "[user.\"x\\ry\"]\npassword = 1\n"}) {
        const auto parsed = ParseConfig(text, "f.toml");
        ASSERT_TRUE(std::holds_alternative<ConfigError>(parsed)) << text;
        const std::string& message = std::get<ConfigError>(parsed).message;
        // A line break would split the message into two lines of the log, so none of these
        // characters may get through.
        EXPECT_EQ(message.find_first_of("\r\n\x01"), std::string::npos) << message;
        EXPECT_EQ(message.rfind("f.toml:", 0), 0u) << message;
    }
}

TEST(DaemonConfig, AFileThatCannotBeReadIsNamed)
{
    const auto read = ReadConfigFile("/nonexistent/rmk40d.toml");
    ASSERT_TRUE(std::holds_alternative<ConfigError>(read));
    // No line number here, as no line was read. The system's reason is taken from strerror, which
    // keeps the test independent of its wording.
    EXPECT_EQ(std::get<ConfigError>(read).message,
              std::string("/nonexistent/rmk40d.toml: cannot read the file: ") + std::strerror(ENOENT));
}

TEST(DaemonOptions, CommandLine)
{
    const auto parsed = ParseCommandLine({"--config", "x.toml", "--check-config", "--nut-listen", "127.0.0.1:0"});
    ASSERT_TRUE(std::holds_alternative<DaemonOptions>(parsed));
    const DaemonOptions& options = std::get<DaemonOptions>(parsed);
    EXPECT_EQ(options.configPath, "x.toml");
    EXPECT_TRUE(options.checkOnly);
    // Port 0 passes the check. For a listening socket it asks the system to choose a free port.
    EXPECT_EQ(options.nutListen, "127.0.0.1:0");
    // An option that was not given stays unset, which differs from one given as an empty text.
    EXPECT_FALSE(options.httpListen);
    EXPECT_EQ(std::get<DaemonOptions>(ParseCommandLine({})).configPath, "/etc/rmk40/rmk40d.toml");
    // In order: a port without an address, a host name instead of a numeric address, an option
    // without its value and an unknown option.
    for (const std::vector<std::string>& bad : {std::vector<std::string> {"--nut-listen", "3493"},
                                                {"--http-listen", "localhost:9746"},
                                                {"--config"},
                                                {"--verbose"}})
        EXPECT_TRUE(std::holds_alternative<UsageError>(ParseCommandLine(bad))) << bad[0];
}

}  // namespace
}  // namespace rmk40::service
