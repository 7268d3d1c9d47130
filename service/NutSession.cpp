#include "service/NutSession.h"

#include "service/NutDevices.h"

#include <algorithm>
#include <cctype>

namespace rmk40::service {

namespace {

constexpr const char* kProtocolVersion = "1.3";
// Values are texts of at most 31 characters on the device.
constexpr const char* kStringType = "STRING:64";

std::string Err(const char* code)
{
    return std::string("ERR ") + code + "\n";
}

std::string Upper(std::string word)
{
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return word;
}

// The device, with FSD in ups.status once a primary set it.
std::shared_ptr<const NutDevice> Lookup(NutDeviceCache& devices, const NutLogins& logins, const std::string& name)
{
    std::shared_ptr<const NutDevice> device = devices.find(name);
    if (!device || !logins.forcedShutdown(name))
        return device;
    auto forced = std::make_shared<NutDevice>(*device);
    for (NutVariable& variable : forced->variables)
        if (variable.name == "ups.status")
            variable.value = "FSD " + variable.value;
    return forced;
}

std::string ListBlock(const std::string& query, const std::vector<std::string>& lines)
{
    std::string reply = "BEGIN LIST " + query + "\n";
    for (const std::string& line : lines)
        reply += line + "\n";
    return reply + "END LIST " + query + "\n";
}

}  // namespace

std::optional<std::vector<std::string>> NutWords(std::string_view line)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size() && !closed) {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    word += line[i + 1];
                    i += 2;
                } else if (line[i] == '"') {
                    closed = true;
                    ++i;
                } else {
                    word += line[i++];
                }
            }
            if (!closed)
                return std::nullopt;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

NutSession::NutSession(const CabinetDirectory& directory, NutLogins& logins, std::string clientAddress,
                       std::string version)
    : directory_(directory),
      devices_(directory),
      logins_(logins),
      client_(std::move(clientAddress)),
      version_(std::move(version))
{
}

NutSession::~NutSession()
{
    if (loggedInto_)
        logins_.logout(*loggedInto_, client_);
}

std::string NutSession::handle(std::string_view line)
{
    const std::optional<Words> words = NutWords(line);
    if (!words)
        return Err("INVALID-ARGUMENT");
    if (words->empty())
        return Err("UNKNOWN-COMMAND");
    return dispatch(*words);
}

std::string NutSession::dispatch(const Words& words)
{
    const std::string command = Upper(words[0]);
    const std::size_t arguments = words.size() - 1;
    if (command == "VER" && arguments == 0)
        return "rmk40d " + version_ + " - RMK40 cabinets in the NUT network protocol\n";
    if (command == "NETVER" && arguments == 0)
        return std::string(kProtocolVersion) + "\n";
    if (command == "HELP" && arguments == 0)
        return "Commands: HELP VER NETVER GET LIST LOGIN LOGOUT USERNAME PASSWORD PRIMARY MASTER FSD\n";
    if (command == "GET")
        return get(words);
    if (command == "LIST")
        return list(words);
    if (command == "USERNAME")
        return setOnce(username_, words, "ALREADY-SET-USERNAME", "INVALID-USERNAME");
    if (command == "PASSWORD")
        return setOnce(password_, words, "ALREADY-SET-PASSWORD", "INVALID-PASSWORD");
    if (command == "LOGIN")
        return login(words);
    if (command == "PRIMARY")
        return primary(words, "OK PRIMARY-GRANTED\n");
    if (command == "MASTER")
        return primary(words, "OK MASTER-GRANTED\n");
    if (command == "FSD")
        return forcedShutdown(words);
    if (command == "LOGOUT" && arguments == 0) {
        finished_ = true;
        return "OK Goodbye\n";
    }
    if (command == "STARTTLS" && arguments == 0)
        return Err("FEATURE-NOT-CONFIGURED");
    // The service only reads its cabinets.
    if (command == "SET" || command == "INSTCMD")
        return Err("ACCESS-DENIED");
    if (command == "VER" || command == "NETVER" || command == "HELP" || command == "LOGOUT" || command == "STARTTLS")
        return Err("INVALID-ARGUMENT");
    return Err("UNKNOWN-COMMAND");
}

std::string NutSession::get(const Words& words)
{
    if (words.size() < 3)
        return Err("INVALID-ARGUMENT");
    const std::string what = Upper(words[1]);
    const std::string& name = words[2];
    const bool perVariable = what == "VAR" || what == "TYPE" || what == "DESC" || what == "CMDDESC";
    const bool perDevice = what == "UPSDESC" || what == "NUMLOGINS";
    if ((!perVariable && !perDevice) || words.size() != (perVariable ? 4u : 3u))
        return Err("INVALID-ARGUMENT");
    const std::shared_ptr<const NutDevice> device = Lookup(devices_, logins_, name);
    if (!device)
        return Err("UNKNOWN-UPS");
    if (what == "UPSDESC")
        return "UPSDESC " + name + " " + NutQuoted(device->description.empty() ? "Unavailable" : device->description)
            + "\n";
    if (what == "NUMLOGINS")
        return "NUMLOGINS " + name + " " + std::to_string(logins_.count(name)) + "\n";
    const std::string& variableName = words[3];
    if (what == "CMDDESC")
        return Err("CMD-NOT-SUPPORTED");
    if (what == "DESC")
        return "DESC " + name + " " + variableName + " " + NutQuoted(NutDescription(variableName)) + "\n";
    if (device->stale)
        return Err("DATA-STALE");
    const NutVariable* variable = device->variable(variableName);
    if (!variable)
        return Err("VAR-NOT-SUPPORTED");
    if (what == "TYPE")
        return "TYPE " + name + " " + variableName + " " + (variable->number ? "NUMBER" : kStringType) + "\n";
    return "VAR " + name + " " + variableName + " " + NutQuoted(variable->value) + "\n";
}

std::string NutSession::list(const Words& words)
{
    if (words.size() < 2)
        return Err("INVALID-ARGUMENT");
    const std::string what = Upper(words[1]);
    if (what == "UPS" && words.size() == 2) {
        std::vector<std::string> lines;
        for (const CabinetView& cabinet : directory_.cabinets())
            for (const NutDevice& device : NutDevicesOf(cabinet))
                lines.push_back("UPS " + device.name + " "
                                + NutQuoted(device.description.empty() ? "Unavailable" : device.description));
        return ListBlock("UPS", lines);
    }
    const bool perDevice = what == "VAR" || what == "RW" || what == "CMD" || what == "CLIENT";
    const bool perVariable = what == "ENUM" || what == "RANGE";
    if ((!perDevice && !perVariable) || words.size() != (perDevice ? 3u : 4u))
        return Err("INVALID-ARGUMENT");
    const std::string& name = words[2];
    const std::shared_ptr<const NutDevice> device = Lookup(devices_, logins_, name);
    if (!device)
        return Err("UNKNOWN-UPS");
    const std::string query = what + " " + name + (perVariable ? " " + words[3] : "");
    if (what == "RW" || what == "CMD")
        return ListBlock(query, {});
    if (what == "CLIENT") {
        std::vector<std::string> lines;
        for (const std::string& client : logins_.clients(name))
            lines.push_back("CLIENT " + name + " " + client);
        return ListBlock(query, lines);
    }
    if (device->stale)
        return Err("DATA-STALE");
    if (perVariable)
        return device->variable(words[3]) ? ListBlock(query, {}) : Err("VAR-NOT-SUPPORTED");
    std::vector<std::string> lines;
    for (const NutVariable& variable : device->variables)
        lines.push_back("VAR " + name + " " + variable.name + " " + NutQuoted(variable.value));
    return ListBlock(query, lines);
}

std::string NutSession::setOnce(std::optional<std::string>& field, const Words& words, const char* alreadySet,
                                const char* invalid)
{
    if (words.size() != 2)
        return Err("INVALID-ARGUMENT");
    if (field)
        return Err(alreadySet);
    if (words[1].empty())
        return Err(invalid);
    field = words[1];
    return "OK\n";
}

std::string NutSession::login(const Words& words)
{
    if (words.size() != 2)
        return Err("INVALID-ARGUMENT");
    if (loggedInto_)
        return Err("ALREADY-LOGGED-IN");
    if (!username_)
        return Err("USERNAME-REQUIRED");
    if (!password_)
        return Err("PASSWORD-REQUIRED");
    if (!FindNutDevice(directory_, words[1]))
        return Err("UNKNOWN-UPS");
    loggedInto_ = words[1];
    logins_.login(words[1], client_);
    return "OK\n";
}

std::string NutSession::primary(const Words& words, const char* granted)
{
    if (words.size() != 2)
        return Err("INVALID-ARGUMENT");
    if (!username_)
        return Err("USERNAME-REQUIRED");
    if (!password_)
        return Err("PASSWORD-REQUIRED");
    if (!FindNutDevice(directory_, words[1]))
        return Err("UNKNOWN-UPS");
    primaryOf_.push_back(words[1]);
    return granted;
}

std::string NutSession::forcedShutdown(const Words& words)
{
    if (words.size() != 2)
        return Err("INVALID-ARGUMENT");
    if (!FindNutDevice(directory_, words[1]))
        return Err("UNKNOWN-UPS");
    if (std::find(primaryOf_.begin(), primaryOf_.end(), words[1]) == primaryOf_.end())
        return Err("ACCESS-DENIED");
    logins_.setForcedShutdown(words[1]);
    return "OK FSD-SET\n";
}

}  // namespace rmk40::service
