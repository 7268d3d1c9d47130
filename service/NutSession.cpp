#include "service/NutSession.h"

#include "service/Journal.h"
#include "service/NutDevices.h"
#include "service/PasswordHash.h"

#include <algorithm>
#include <cctype>

namespace rmk40::service {

namespace {

constexpr const char* kProtocolVersion = "1.3";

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

// The device, with FSD in ups.status while a primary's forced shutdown
// stands; the device as served now may end it.
std::shared_ptr<const NutDevice> Lookup(NutDeviceCache& devices, NutLogins& logins, const std::string& name)
{
    std::shared_ptr<const NutDevice> device = devices.find(name);
    if (!device || !logins.reviewForcedShutdown(*device))
        return device;
    auto forced = std::make_shared<NutDevice>(*device);
    for (NutVariable& variable : forced->variables)
        if (variable.name == NutUpsStatusVariable())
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
      ownAccess_(std::make_unique<NutAccess>()),
      access_(*ownAccess_),
      client_(std::move(clientAddress)),
      version_(std::move(version))
{
}

NutSession::NutSession(const CabinetDirectory& directory, NutLogins& logins, NutAccess& access,
                       std::string clientAddress, std::string version)
    : directory_(directory),
      devices_(directory),
      logins_(logins),
      access_(access),
      client_(std::move(clientAddress)),
      version_(std::move(version))
{
}

NutSession::~NutSession()
{
    if (waitingTurn_)
        access_.delays().leave(client_);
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
    if (refusedWithoutTls(command))
        return Err("ACCESS-DENIED");
    if (command == "VER" && arguments == 0)
        return "rmk40d " + version_ + " - RMK40 cabinets in the NUT network protocol\n";
    if (command == "NETVER" && arguments == 0)
        return std::string(kProtocolVersion) + "\n";
    if (command == "HELP" && arguments == 0)
        return "Commands: HELP VER NETVER GET LIST SET INSTCMD LOGIN LOGOUT USERNAME PASSWORD PRIMARY MASTER FSD "
               "STARTTLS\n";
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
        return startTls();
    if (command == "SET")
        return set(words);
    if (command == "INSTCMD")
        return instantCommand(words);
    if (command == "VER" || command == "NETVER" || command == "HELP" || command == "LOGOUT" || command == "STARTTLS")
        return Err("INVALID-ARGUMENT");
    return Err("UNKNOWN-COMMAND");
}

std::string NutSession::get(const Words& words)
{
    if (words.size() >= 2 && Upper(words[1]) == "TRACKING")
        return tracking(words);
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
    if (what == "CMDDESC") {
        const auto& commands = NutCommandNames();
        if (device->name != device->cabinet
            || std::find(commands.begin(), commands.end(), variableName) == commands.end())
            return Err("CMD-NOT-SUPPORTED");
        return "CMDDESC " + name + " " + variableName + " " + NutQuoted(NutCommandDescription(variableName)) + "\n";
    }
    if (what == "DESC")
        return "DESC " + name + " " + variableName + " " + NutQuoted(NutDescription(variableName)) + "\n";
    if (device->stale)
        return Err("DATA-STALE");
    const NutVariable* variable = device->variable(variableName);
    if (!variable)
        return Err("VAR-NOT-SUPPORTED");
    if (what == "TYPE")
        return "TYPE " + name + " " + variableName + " " + NutTypeOf(*variable) + "\n";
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
    if (what == "CMD") {
        std::vector<std::string> lines;
        if (device->name == device->cabinet)
            for (const std::string& command : NutCommandNames())
                lines.push_back("CMD " + name + " " + command);
        return ListBlock(query, lines);
    }
    if (what == "CLIENT") {
        std::vector<std::string> lines;
        for (const std::string& client : logins_.clients(name))
            lines.push_back("CLIENT " + name + " " + client);
        return ListBlock(query, lines);
    }
    if (device->stale)
        return Err("DATA-STALE");
    if (perVariable) {
        if (!device->variable(words[3]))
            return Err("VAR-NOT-SUPPORTED");
        std::vector<std::string> lines;
        if (what == "ENUM" && NutWritable(*device, words[3]))
            for (const std::string& value : NutEnumValues(words[3]))
                lines.push_back("ENUM " + name + " " + words[3] + " " + NutQuoted(value));
        return ListBlock(query, lines);
    }
    std::vector<std::string> lines;
    if (what == "RW") {
        for (const std::string& variable : NutWritableVariables(*device))
            lines.push_back("RW " + name + " " + variable + " " + NutQuoted(device->variable(variable)->value));
        return ListBlock(query, lines);
    }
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

// The user that LOGIN and PRIMARY act for, checked in the protocol's order:
// the credentials given, the device served, then the password.
std::variant<NutUser, std::string> NutSession::upsmonUser(const std::string& device)
{
    if (!username_)
        return Err("USERNAME-REQUIRED");
    if (!password_)
        return Err("PASSWORD-REQUIRED");
    if (!devices_.find(device))
        return Err("UNKNOWN-UPS");
    return authenticated();
}

std::string NutSession::login(const Words& words)
{
    if (words.size() != 2)
        return Err("INVALID-ARGUMENT");
    if (loggedInto_)
        return Err("ALREADY-LOGGED-IN");
    const auto user = upsmonUser(words[1]);
    if (const auto* error = std::get_if<std::string>(&user))
        return *error;
    if (std::get<NutUser>(user).upsmon == UpsmonRole::None)
        return Err("ACCESS-DENIED");
    loggedInto_ = words[1];
    logins_.login(words[1], client_);
    return "OK\n";
}

std::string NutSession::primary(const Words& words, const char* granted)
{
    if (words.size() != 2)
        return Err("INVALID-ARGUMENT");
    const auto user = upsmonUser(words[1]);
    if (const auto* error = std::get_if<std::string>(&user))
        return *error;
    if (std::get<NutUser>(user).upsmon != UpsmonRole::Primary)
        return Err("ACCESS-DENIED");
    primaryOf_.push_back(words[1]);
    return granted;
}

std::string NutSession::forcedShutdown(const Words& words)
{
    if (words.size() != 2)
        return Err("INVALID-ARGUMENT");
    const std::shared_ptr<const NutDevice> device = devices_.find(words[1]);
    if (!device)
        return Err("UNKNOWN-UPS");
    if (std::find(primaryOf_.begin(), primaryOf_.end(), words[1]) == primaryOf_.end())
        return Err("ACCESS-DENIED");
    if (!logins_.forcedShutdown(words[1]))
        LogLine(Priority::Notice, device->cabinet,
                NutSafeText(*username_) + "@" + client_ + " sets the forced shutdown of " + words[1]);
    logins_.setForcedShutdown(*device);
    return "OK FSD-SET\n";
}

bool NutSession::refusedWithoutTls(const std::string& command) const
{
    static const char* const needTls[]
        = {"USERNAME", "PASSWORD", "LOGIN", "PRIMARY", "MASTER", "FSD", "SET", "INSTCMD"};
    return access_.tls().required && !tls_
        && std::find(std::begin(needTls), std::end(needTls), command) != std::end(needTls);
}

std::string NutSession::startTls()
{
    if (!access_.tls().offered)
        return Err("FEATURE-NOT-CONFIGURED");
    if (tls_)
        return Err("ALREADY-SSL-MODE");
    startTls_ = true;
    return "OK STARTTLS\n";
}

std::variant<NutUser, std::string> NutSession::authenticated()
{
    if (!username_)
        return Err("USERNAME-REQUIRED");
    if (!password_)
        return Err("PASSWORD-REQUIRED");
    std::optional<NutUser> user = access_.user(*username_);
    if (user && !verifiedHash_.empty() && verifiedHash_ == user->passwordHash)
        return *user;
    // The address's checks are made one after another: this one waits its
    // turn (the server hands the request again then), or, with too many
    // waiting already, is refused unchecked, and the connection goes.
    const LoginDelays::Turn turn = access_.delays().turn(client_, waitingTurn_);
    if (turn.when == LoginDelays::Turn::Refused) {
        finished_ = true;
        return Err("ACCESS-DENIED");
    }
    waitingTurn_ = turn.when == LoginDelays::Turn::Later;
    if (waitingTurn_) {
        retryAt_ = turn.at;
        return std::string();
    }
    if (user && PasswordMatches(user->passwordHash, *password_)) {
        verifiedHash_ = user->passwordHash;
        access_.delays().succeeded(client_);
        return *user;
    }
    replyDelay_ = access_.delays().failed(client_);
    LogLine(Priority::Warning, "",
            "NUT client " + client_ + ": wrong user name or password for '" + NutSafeText(*username_) + "'");
    return Err("ACCESS-DENIED");
}

std::string NutSession::set(const Words& words)
{
    if (words.size() < 3)
        return Err("INVALID-ARGUMENT");
    const std::string what = Upper(words[1]);
    if (what == "TRACKING" && words.size() == 3) {
        const std::string mode = Upper(words[2]);
        if (mode != "ON" && mode != "OFF")
            return Err("INVALID-ARGUMENT");
        tracking_ = mode == "ON";
        return "OK\n";
    }
    if (what == "VAR" && words.size() == 5)
        return setVariable(words);
    return Err("INVALID-ARGUMENT");
}

std::string NutSession::setVariable(const Words& words)
{
    const std::string &name = words[2], &variable = words[3], &value = words[4];
    const std::shared_ptr<const NutDevice> device = Lookup(devices_, logins_, name);
    if (!device)
        return Err("UNKNOWN-UPS");
    const auto user = authenticated();
    if (const auto* error = std::get_if<std::string>(&user))
        return *error;
    const std::string what = variable + " to " + NutQuoted(NutSafeText(value));
    if (!std::get<NutUser>(user).maySet)
        return refused(*device, "set " + what, "ACCESS-DENIED");
    if (device->stale)
        return refused(*device, "set " + what, "DATA-STALE");
    if (!device->variable(variable))
        return refused(*device, "set " + what, "VAR-NOT-SUPPORTED");
    if (!NutWritable(*device, variable))
        return refused(*device, "set " + what, "READONLY");
    std::variant<CabinetWrite, std::string> write = NutSetRequest(variable, value);
    if (const auto* error = std::get_if<std::string>(&write))
        return refused(*device, "set " + what, error->c_str());
    return queued(*device, std::get<CabinetWrite>(std::move(write)), "SET-FAILED", {"sets " + what, "set " + what});
}

std::string NutSession::instantCommand(const Words& words)
{
    if (words.size() < 3 || words.size() > 4)
        return Err("INVALID-ARGUMENT");
    const std::string &name = words[1], &command = words[2];
    const std::shared_ptr<const NutDevice> device = Lookup(devices_, logins_, name);
    if (!device)
        return Err("UNKNOWN-UPS");
    const auto user = authenticated();
    if (const auto* error = std::get_if<std::string>(&user))
        return *error;
    const std::string what = NutSafeText(command);
    if (!std::get<NutUser>(user).mayRun(command))
        return refused(*device, "run " + what, "ACCESS-DENIED");
    const std::optional<OutputWrite> output = NutCommand(command);
    if (!output || device->name != device->cabinet)
        return refused(*device, "run " + what, "CMD-NOT-SUPPORTED");
    if (device->stale)
        return refused(*device, "run " + what, "DATA-STALE");
    if (words.size() == 4)
        return refused(*device, "run " + what, "INVALID-ARGUMENT");
    return queued(*device, CabinetWrite {*output, {}}, "INSTCMD-FAILED", {"runs " + what, "run " + what});
}

// A write of a user whose password checked out, refused: the journal tells
// who asked for what, and why it was not done.
std::string NutSession::refused(const NutDevice& device, const std::string& asked, const char* code)
{
    static const std::pair<std::string_view, const char*> reasons[] = {
        {"ACCESS-DENIED", "the user has no right to it"},
        {"DATA-STALE", "the cabinet does not answer"},
        {"VAR-NOT-SUPPORTED", "the device has no such variable"},
        {"READONLY", "the variable cannot be set"},
        {"INVALID-VALUE", "the device takes no such value"},
        {"CMD-NOT-SUPPORTED", "the device has no such command"},
        {"INVALID-ARGUMENT", "the command takes no parameter"},
        {"SET-FAILED", "the cabinet takes no write now (not watched, or too many waiting)"},
        {"INSTCMD-FAILED", "the cabinet takes no write now (not watched, or too many waiting)"},
    };
    std::string reason;
    for (const auto& [known, text] : reasons)
        if (known == code)
            reason = std::string(", ") + text;
    LogLine(Priority::Notice, device.cabinet,
            NutSafeText(*username_) + "@" + client_ + " may not " + asked + " on " + device.name + ": ERR " + code
                + reason);
    return Err(code);
}

std::string NutSession::queued(const NutDevice& device, CabinetWrite write, const char* failed, const WriteTexts& texts)
{
    std::optional<std::string> id;
    if (tracking_) {
        const std::shared_ptr<NutTracking>& tracking = access_.tracking();
        id = tracking->add();
        write.finished = [tracking, id = *id](bool taken) { tracking->finish(id, taken); };
    }
    if (!directory_.queueWrite(device.cabinet, std::move(write))) {
        if (id)
            access_.tracking()->finish(*id, false);
        return refused(device, texts.asked, failed);
    }
    LogLine(Priority::Notice, device.cabinet, NutSafeText(*username_) + "@" + client_ + " " + texts.done);
    return id ? "OK TRACKING " + *id + "\n" : "OK\n";
}

std::string NutSession::tracking(const Words& words)
{
    if (words.size() == 2)
        return tracking_ ? "ON\n" : "OFF\n";
    if (words.size() != 3)
        return Err("INVALID-ARGUMENT");
    const std::optional<TrackedState> state = access_.tracking()->state(words[2]);
    if (!state)
        return Err("INVALID-ARGUMENT");
    switch (*state) {
    case TrackedState::Pending: return "PENDING\n";
    case TrackedState::Success: return "SUCCESS\n";
    case TrackedState::Failed: break;
    }
    return Err("FAILED");
}

}  // namespace rmk40::service
