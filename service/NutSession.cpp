/*
 * Answers one client's request lines: a line is split into words, its first word picks a row of
 * the command table, and the row's handler returns the whole reply. Credentials are only stored
 * when given; the password is checked once a command needs the user. No step waits here: an empty
 * reply means the password check has to wait its turn and the same line must be handed in again,
 * so handlers change nothing before that check has passed. Writes are queued for the cabinet and
 * answered before their outcome is known. Logins, and access where it is passed in, are shared
 * with other sessions.
 */
#include "service/NutSession.h"

#include "service/Journal.h"
#include "service/NutDevices.h"
#include "service/PasswordCheck.h"

#include <algorithm>
#include <cctype>

namespace rmk40::service {

namespace {

constexpr const char* kProtocolVersion = "1.3";

std::string Err(NutError error)
{
    return NutErrorLine(error);
}

std::string Upper(std::string word)
{
    // The character goes in as unsigned char because toupper is undefined for negative values,
    // which bytes above 127 become where char is signed.
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return word;
}

// A name a variable could have: it is sent back unquoted, so a blank, a
// quote or a control character in it would change the reply's words.
bool VariableLikeName(std::string_view name)
{
    // The empty name needs its own test, as all_of is true for an empty range. "battery.charge"
    // passes; "a b" does not.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-' || c == '_';
    });
}

// The device, with FSD in ups.status while a primary's forced shutdown
// stands; the device as served now may end it.
std::shared_ptr<const NutDevice> Lookup(NutDeviceCache& devices, NutLogins& logins, const std::string& name)
{
    std::shared_ptr<const NutDevice> device = devices.find(name);
    // The review comes before the copy, since it may end the forced shutdown; then the device goes
    // out as found.
    if (!device || !logins.reviewForcedShutdown(*device))
        return device;
    // The found device is shared and const, so FSD is put into a copy: "OL" becomes "FSD OL" for
    // this request alone.
    auto forced = std::make_shared<NutDevice>(*device);
    for (NutVariable& variable : forced->variables)
        if (variable.name == NutUpsStatusVariable())
            variable.value = "FSD " + variable.value;
    return forced;
}

// The query is repeated in both the first and the last line, so a client can match the block to
// its request. An empty list still gives both lines, which is a valid answer and not an error.
std::string ListBlock(const std::string& query, const std::vector<std::string>& lines)
{
    std::string reply = "BEGIN LIST " + query + "\n";
    for (const std::string& line : lines)
        reply += line + "\n";
    return reply + "END LIST " + query + "\n";
}

}  // namespace

// Splits at blanks outside quotes: SET VAR ups1 x "a b" gives five words, the last being a b. A
// blank line gives no words, "" gives one empty word, and a quote left open gives nullopt.
std::optional<std::vector<std::string>> NutWords(std::string_view line)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        // The carriage return counts as a blank, so a line ended by CR LF does not leave it stuck
        // to its last word.
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size() && !closed) {
                // Inside quotes a backslash takes the next character as it is, so \" does not end
                // the word. One at the very end of the line has nothing to take and is kept as
                // text; the quote then stays open and the line is refused.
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
            // A quote counts only at the start of a word: a"b is one word with the quote in it,
            // while "a"b gives two words, a and b.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

// For a session that shares neither access nor TLS state. The references are bound to what the
// owning pointers hold, so ownAccess_ must be declared before access_, and ownTls_ before tls_:
// members are initialised in the order of their declaration.
NutSession::NutSession(const CabinetDirectory& directory, NutLogins& logins, std::string clientAddress,
                       std::string version)
    : directory_(directory),
      devices_(directory),
      logins_(logins),
      ownAccess_(std::make_unique<NutAccess>()),
      access_(*ownAccess_),
      client_(std::move(clientAddress)),
      version_(std::move(version)),
      ownTls_(std::make_unique<ConnectionTls>()),
      tls_(*ownTls_)
{
}

// The directory, logins, access and, if given, tls are held by reference and must outlive the
// session. With a null tls the session makes a state of its own, so tls_ can be used without a
// test.
NutSession::NutSession(const CabinetDirectory& directory, NutLogins& logins, NutAccess& access,
                       std::string clientAddress, std::string version, ConnectionTls* tls)
    : directory_(directory),
      devices_(directory),
      logins_(logins),
      access_(access),
      client_(std::move(clientAddress)),
      version_(std::move(version)),
      ownTls_(tls ? nullptr : std::make_unique<ConnectionTls>()),
      tls_(tls ? *tls : *ownTls_)
{
}

NutSession::~NutSession()
{
    // A session that ends while its password check still waits gives up its place among the checks
    // of its address.
    if (waitingTurn_)
        access_.delays().leave(client_);
    // The login is taken back here and nowhere else, so a dropped connection counts the same as
    // one that sent LOGOUT.
    if (loggedInto_)
        logins_.logout(*loggedInto_, client_);
}

// The reply is ready to send, or empty when the password check was put off; then the caller has to
// hand in the same line again.
std::string NutSession::handle(std::string_view line)
{
    const std::optional<Words> words = NutWords(line);
    if (!words)
        return Err(NutError::InvalidArgument);
    // A blank line stops here because dispatch reads the first word without a test.
    if (words->empty())
        return Err(NutError::UnknownCommand);
    return dispatch(*words);
}

// The commands, in the order HELP names them. Before a handler runs, the
// session refuses a command that needs TLS while TLS is required and not on
// yet, one given too few or too many words, and one that acts for a user
// before its USERNAME and PASSWORD were given.
const NutSession::Command NutSession::kCommands[] = {
    {"HELP", 0, 0, &NutSession::help, UserCheck::None, false},
    {"VER", 0, 0, &NutSession::ver, UserCheck::None, false},
    {"NETVER", 0, 0, &NutSession::netVer, UserCheck::None, false},
    {"GET", 1, 3, &NutSession::get, UserCheck::None, false},
    {"LIST", 1, 3, &NutSession::list, UserCheck::None, false},
    {"SET", 2, 4, &NutSession::set, UserCheck::OnceFound, true},
    {"INSTCMD", 2, 3, &NutSession::instantCommand, UserCheck::OnceFound, true},
    {"LOGIN", 1, 1, &NutSession::login, UserCheck::First, true},
    {"LOGOUT", 0, 0, &NutSession::logout, UserCheck::None, false},
    {"USERNAME", 1, 1, &NutSession::username, UserCheck::None, true},
    {"PASSWORD", 1, 1, &NutSession::password, UserCheck::None, true},
    {"PRIMARY", 1, 1, &NutSession::primary, UserCheck::First, true},
    {"MASTER", 1, 1, &NutSession::master, UserCheck::First, true},
    // The primary's own session, which checked its user already.
    {"FSD", 1, 1, &NutSession::forcedShutdown, UserCheck::None, true},
    {"STARTTLS", 0, 0, &NutSession::startTls, UserCheck::None, false},
};

std::string NutSession::dispatch(const Words& words)
{
    const std::string name = Upper(words[0]);
    const auto command = std::find_if(std::begin(kCommands), std::end(kCommands),
                                      [&](const Command& known) { return known.name == name; });
    if (command == std::end(kCommands))
        return Err(NutError::UnknownCommand);
    // Tested before the handler runs, so a USERNAME or PASSWORD sent in plain text while TLS is
    // required is not even stored.
    if (command->refusedBeforeTls && access_.tls().required && !tls_.on())
        return Err(NutError::AccessDenied);
    // The command itself is not counted: GET VAR ups1 battery.charge has four words and three
    // arguments. Handlers rely on the minimum when they index the words.
    const std::size_t arguments = words.size() - 1;
    if (arguments < command->minArguments || arguments > command->maxArguments)
        return Err(NutError::InvalidArgument);
    // Only First is acted on here. The OnceFound handlers call authenticated() themselves after
    // finding the device, so an unknown device is reported before missing credentials.
    if (command->user == UserCheck::First)
        if (const std::optional<NutError> missing = missingCredentials())
            return Err(*missing);
    return (this->*command->handler)(words);
}

std::string NutSession::help(const Words&)
{
    std::string reply = "Commands:";
    for (const Command& command : kCommands)
        reply.append(" ").append(command.name);
    return reply + "\n";
}

std::string NutSession::ver(const Words&)
{
    return "rmk40d " + version_ + " - RMK40 cabinets in the NUT network protocol\n";
}

std::string NutSession::netVer(const Words&)
{
    return std::string(kProtocolVersion) + "\n";
}

std::string NutSession::logout(const Words&)
{
    // Only marks the session as done. The login stays counted until the session is destroyed.
    finished_ = true;
    return "OK Goodbye\n";
}

std::string NutSession::username(const Words& words)
{
    return setOnce(username_, words[1], NutError::AlreadySetUsername, NutError::InvalidUsername);
}

// OK means only that the password was stored; a wrong one shows at the first command that needs
// the user.
std::string NutSession::password(const Words& words)
{
    return setOnce(password_, words[1], NutError::AlreadySetPassword, NutError::InvalidPassword);
}

std::string NutSession::get(const Words& words)
{
    // Comes first because GET TRACKING is complete with two words, while the other forms need a
    // device name in the third.
    if (words.size() >= 2 && Upper(words[1]) == "TRACKING")
        return tracking(words);
    if (words.size() < 3)
        return Err(NutError::InvalidArgument);
    const std::string what = Upper(words[1]);
    const std::string& name = words[2];
    const bool perVariable = what == "VAR" || what == "TYPE" || what == "DESC" || what == "CMDDESC";
    const bool perDevice = what == "UPSDESC" || what == "NUMLOGINS";
    // The variable forms take exactly four words and the device forms three, so words[3] exists
    // wherever it is read below.
    if ((!perVariable && !perDevice) || words.size() != (perVariable ? 4u : 3u))
        return Err(NutError::InvalidArgument);
    const std::shared_ptr<const NutDevice> device = Lookup(devices_, logins_, name);
    if (!device)
        return Err(NutError::UnknownUps);
    if (what == "UPSDESC")
        return "UPSDESC " + name + " " + NutQuoted(device->description.empty() ? "Unavailable" : device->description)
            + "\n";
    if (what == "NUMLOGINS")
        return "NUMLOGINS " + name + " " + std::to_string(logins_.count(name)) + "\n";
    const std::string& variableName = words[3];
    if (what == "CMDDESC") {
        const auto& commands = NutCommandNames();
        // Commands belong to the cabinet's own device, the one that carries the cabinet's name;
        // its other devices support none.
        if (device->name != device->cabinet
            || std::find(commands.begin(), commands.end(), variableName) == commands.end())
            return Err(NutError::CmdNotSupported);
        return "CMDDESC " + name + " " + variableName + " " + NutQuoted(NutCommandDescription(variableName)) + "\n";
    }
    // A description is given even for a variable the device lacks, so the name has not been
    // matched against anything and must be checked before it is sent back unquoted.
    if (what == "DESC" && !VariableLikeName(variableName))
        return Err(NutError::VarNotSupported);
    if (what == "DESC")
        return "DESC " + name + " " + variableName + " " + NutQuoted(NutDescription(variableName)) + "\n";
    // Only VAR and TYPE get this far. The forms above do not report measured values, so they are
    // answered for a stale device too.
    if (device->stale)
        return Err(NutError::DataStale);
    const NutVariable* variable = device->variable(variableName);
    if (!variable)
        return Err(NutError::VarNotSupported);
    if (what == "TYPE")
        return "TYPE " + name + " " + variableName + " " + NutTypeOf(*variable) + "\n";
    return "VAR " + name + " " + variableName + " " + NutQuoted(variable->value) + "\n";
}

std::string NutSession::list(const Words& words)
{
    const std::string what = Upper(words[1]);
    // Lists stale devices as well, so a client still finds a device whose data is out of date.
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
        return Err(NutError::InvalidArgument);
    const std::string& name = words[2];
    const std::shared_ptr<const NutDevice> device = Lookup(devices_, logins_, name);
    if (!device)
        return Err(NutError::UnknownUps);
    // The client's names come back as typed, the keyword in capitals: "list var ups1" is answered
    // with "BEGIN LIST VAR ups1".
    const std::string query = what + " " + name + (perVariable ? " " + words[3] : "");
    if (what == "CMD") {
        std::vector<std::string> lines;
        // A device that is not the cabinet's own gets an empty list here, where GET CMDDESC gives
        // an error.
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
    // CMD and CLIENT were answered above, as neither depends on fresh data.
    if (device->stale)
        return Err(NutError::DataStale);
    if (perVariable) {
        if (!device->variable(words[3]))
            return Err(NutError::VarNotSupported);
        std::vector<std::string> lines;
        // RANGE is answered with an empty block, and so is ENUM of a variable that cannot be
        // written; only a variable the device lacks is an error.
        if (what == "ENUM" && NutWritable(*device, words[3]))
            for (const std::string& value : NutEnumValues(words[3]))
                lines.push_back("ENUM " + name + " " + words[3] + " " + NutQuoted(value));
        return ListBlock(query, lines);
    }
    std::vector<std::string> lines;
    if (what == "RW") {
        // Relies on each listed name being a variable of this device, as the pointer looked up for
        // its value is not tested.
        for (const std::string& variable : NutWritableVariables(*device))
            lines.push_back("RW " + name + " " + variable + " " + NutQuoted(device->variable(variable)->value));
        return ListBlock(query, lines);
    }
    for (const NutVariable& variable : device->variables)
        lines.push_back("VAR " + name + " " + variable.name + " " + NutQuoted(variable.value));
    return ListBlock(query, lines);
}

// A refused value leaves the field as it was: after an empty one the client may try again, after
// an accepted one it may not. As the credentials cannot change within a session, verifiedHash_
// stays tied to the one password given.
std::string NutSession::setOnce(std::optional<std::string>& field, const std::string& value, NutError alreadySet,
                                NutError invalid)
{
    if (field)
        return Err(alreadySet);
    if (value.empty())
        return Err(invalid);
    field = value;
    return "OK\n";
}

std::optional<NutError> NutSession::missingCredentials() const
{
    if (!username_)
        return NutError::UsernameRequired;
    if (!password_)
        return NutError::PasswordRequired;
    return std::nullopt;
}

// The user that LOGIN and PRIMARY act for, checked in the protocol's order:
// the credentials given (before the command), the device served, then the
// password.
std::variant<NutUser, std::string> NutSession::upsmonUser(const std::string& device)
{
    if (!devices_.find(device))
        return Err(NutError::UnknownUps);
    return authenticated();
}

std::string NutSession::login(const Words& words)
{
    // One login for each session, so the destructor has a single device to log out of.
    if (loggedInto_)
        return Err(NutError::AlreadyLoggedIn);
    const auto user = upsmonUser(words[1]);
    // The string is a finished reply, or empty while the check waits its turn. It is passed on
    // unchanged, and the line can be run again from the start because nothing was recorded yet.
    if (const auto* error = std::get_if<std::string>(&user))
        return *error;
    // Either upsmon role may log in; PRIMARY asks for the primary one.
    if (std::get<NutUser>(user).upsmon == UpsmonRole::None)
        return Err(NutError::AccessDenied);
    // Remembered together with the count raised below, so the destructor lowers it for the same
    // name.
    loggedInto_ = words[1];
    logins_.login(words[1], client_);
    return "OK\n";
}

std::string NutSession::primary(const Words& words)
{
    return becomePrimary(words, "OK PRIMARY-GRANTED\n");
}

// The older name of PRIMARY, which upsmon before 2.8 sends.
std::string NutSession::master(const Words& words)
{
    return becomePrimary(words, "OK MASTER-GRANTED\n");
}

std::string NutSession::becomePrimary(const Words& words, const char* granted)
{
    const auto user = upsmonUser(words[1]);
    if (const auto* error = std::get_if<std::string>(&user))
        return *error;
    if (std::get<NutUser>(user).upsmon != UpsmonRole::Primary)
        return Err(NutError::AccessDenied);
    // One session may be primary of several devices. A repeated request adds the name again, which
    // the search in forcedShutdown does not mind.
    primaryOf_.push_back(words[1]);
    return granted;
}

std::string NutSession::forcedShutdown(const Words& words)
{
    const std::shared_ptr<const NutDevice> device = devices_.find(words[1]);
    if (!device)
        return Err(NutError::UnknownUps);
    // The grant stands in for a password check: a name gets into this list only after the user was
    // verified as a primary in this session. It also means that username_ is set when the journal
    // line below reads it.
    if (std::find(primaryOf_.begin(), primaryOf_.end(), words[1]) == primaryOf_.end())
        return Err(NutError::AccessDenied);
    // Journalled only while no forced shutdown stands, so a client that repeats FSD does not
    // repeat the entry.
    if (!logins_.forcedShutdown(words[1]))
        LogLine(Priority::Notice, device->cabinet,
                NutSafeText(*username_) + "@" + client_ + " sets the forced shutdown of " + words[1]);
    logins_.setForcedShutdown(*device);
    return "OK FSD-SET\n";
}

std::string NutSession::startTls(const Words&)
{
    if (!access_.tls().offered)
        return Err(NutError::FeatureNotConfigured);
    if (tls_.on())
        return Err(NutError::AlreadySslMode);
    // Only records the wish, as the reply must still go out in plain text: the client starts the
    // handshake after reading it.
    tls_.ask();
    return "OK STARTTLS\n";
}

std::variant<NutUser, std::string> NutSession::authenticated()
{
    if (const std::optional<NutError> missing = missingCredentials())
        return Err(*missing);
    // Looked up afresh for each request, so rights from a re-read configuration apply to sessions
    // already open. An unknown name is not answered here but goes on to the password check like
    // any other.
    std::optional<NutUser> user = access_.user(*username_);
    // A password that checked out is not checked again while the user's hash is unchanged; a new
    // hash leads to a full check. The test for an empty hash keeps a session that has verified
    // nothing from matching a user whose hash is empty.
    if (user && !verifiedHash_.empty() && verifiedHash_ == user->passwordHash)
        return *user;
    // The address's checks are made one after another: this one waits its
    // turn (the server hands the request again then), or, with too many
    // waiting already, is refused unchecked, and the connection goes.
    const PasswordCheck check
        = CheckPassword(access_, client_, "NUT client " + client_, *username_, *password_, waitingTurn_);
    // Kept up to date on each try, since the destructor gives up the place only while this is set.
    waitingTurn_ = check.result == PasswordCheck::Result::Later;
    switch (check.result) {
    case PasswordCheck::Result::Refused: finished_ = true; return Err(NutError::AccessDenied);
    // The empty string is the sign to try again at retryAt_, and the client gets no reply yet.
    case PasswordCheck::Result::Later: retryAt_ = check.retryAt; return std::string();
    case PasswordCheck::Result::Good: verifiedHash_ = check.user->passwordHash; return *check.user;
    case PasswordCheck::Result::Wrong: break;
    }
    // The delay is only noted, as sleeping here would hold up the other clients of the same
    // thread. The session stays open, though its credentials can no longer be changed.
    replyDelay_ = check.replyDelay;
    return Err(NutError::AccessDenied);
}

std::string NutSession::set(const Words& words)
{
    const std::string what = Upper(words[1]);
    // Needs no user: it only switches whether this session's later writes are given an id.
    if (what == "TRACKING" && words.size() == 3) {
        const std::string mode = Upper(words[2]);
        if (mode != "ON" && mode != "OFF")
            return Err(NutError::InvalidArgument);
        tracking_ = mode == "ON";
        return "OK\n";
    }
    if (what == "VAR" && words.size() == 5)
        return setVariable(words);
    return Err(NutError::InvalidArgument);
}

std::string NutSession::setVariable(const Words& words)
{
    const std::string &name = words[2], &variable = words[3], &value = words[4];
    const std::shared_ptr<const NutDevice> device = Lookup(devices_, logins_, name);
    if (!device)
        return Err(NutError::UnknownUps);
    // Asked before anything is journalled or queued, so a line handed in again after waiting
    // leaves no double entry and no second write.
    const auto user = authenticated();
    if (const auto* error = std::get_if<std::string>(&user))
        return *error;
    // The value is the client's own text, so it is cleaned and quoted before it gets into the
    // journal.
    const std::string what = variable + " to " + NutQuoted(NutSafeText(value));
    if (!std::get<NutUser>(user).maySet)
        return refused(*device, "set " + what, NutError::AccessDenied);
    if (device->stale)
        return refused(*device, "set " + what, NutError::DataStale);
    if (!device->variable(variable))
        return refused(*device, "set " + what, NutError::VarNotSupported);
    if (!NutWritable(*device, variable))
        return refused(*device, "set " + what, NutError::Readonly);
    // Checks the value as well: it gives either the write to queue or the error that tells why the
    // value is not taken.
    std::variant<CabinetWrite, NutError> write = NutSetRequest(variable, value);
    if (const auto* error = std::get_if<NutError>(&write))
        return refused(*device, "set " + what, *error);
    return queued(*device, std::get<CabinetWrite>(std::move(write)), NutError::SetFailed,
                  {"sets " + what, "set " + what});
}

std::string NutSession::instantCommand(const Words& words)
{
    const std::string &name = words[1], &command = words[2];
    const std::shared_ptr<const NutDevice> device = Lookup(devices_, logins_, name);
    if (!device)
        return Err(NutError::UnknownUps);
    const auto user = authenticated();
    if (const auto* error = std::get_if<std::string>(&user))
        return *error;
    const std::string what = NutSafeText(command);
    if (!std::get<NutUser>(user).mayRun(command))
        return refused(*device, "run " + what, NutError::AccessDenied);
    const std::optional<OutputWrite> output = NutCommand(command);
    // An unknown command and a known one sent to a device other than the cabinet's own get the
    // same error.
    if (!output || device->name != device->cabinet)
        return refused(*device, "run " + what, NutError::CmdNotSupported);
    if (device->stale)
        return refused(*device, "run " + what, NutError::DataStale);
    // The table lets a parameter through, as in INSTCMD ups1 name 5, so that it is refused here,
    // after the password check, and the journal tells who sent it.
    if (words.size() == 4)
        return refused(*device, "run " + what, NutError::InvalidArgument);
    return queued(*device, CabinetWrite {*output, {}}, NutError::InstcmdFailed, {"runs " + what, "run " + what});
}

// A write of a user whose password checked out, refused: the journal tells
// who asked for what, and why it was not done.
std::string NutSession::refused(const NutDevice& device, const std::string& asked, NutError code)
{
    const std::string_view reason = NutRefusalReason(code);
    // Reads username_ without a test, so this may be called only after authenticated() gave a
    // user. The comma is left out when the code has no further reason.
    LogLine(Priority::Notice, device.cabinet,
            NutSafeText(*username_) + "@" + client_ + " may not " + asked + " on " + device.name + ": ERR "
                + std::string(NutErrorWord(code)) + (reason.empty() ? "" : ", " + std::string(reason)));
    return Err(code);
}

std::string NutSession::queued(const NutDevice& device, CabinetWrite write, NutError failed, const WriteTexts& texts)
{
    std::optional<std::string> id;
    if (tracking_) {
        const std::shared_ptr<NutTracking>& tracking = access_.tracking();
        // The id exists before the write is queued, because the write may finish on another thread
        // before this function returns. The callback holds its own share of the tracking, so it
        // still works after the session has ended.
        id = tracking->add();
        write.finished = [tracking, id = *id](bool taken) { tracking->finish(id, taken); };
    }
    if (!directory_.queueWrite(device.cabinet, std::move(write))) {
        // The write will not run, so its id is closed as failed instead of staying pending; the
        // client gets the error and never learns the id.
        if (id)
            access_.tracking()->finish(*id, false);
        return refused(device, texts.asked, failed);
    }
    LogLine(Priority::Notice, device.cabinet, NutSafeText(*username_) + "@" + client_ + " " + texts.done);
    // OK means the write was queued, not that the cabinet took it. With tracking on, the client
    // learns the outcome by sending GET TRACKING with the id.
    return id ? "OK TRACKING " + *id + "\n" : "OK\n";
}

std::string NutSession::tracking(const Words& words)
{
    // Without an id this tells the session's own switch; with one, the state of that write.
    if (words.size() == 2)
        return tracking_ ? "ON\n" : "OFF\n";
    if (words.size() != 3)
        return Err(NutError::InvalidArgument);
    // The ids are kept in the access object and not in the session, so a write can be asked about
    // from another session that shares it.
    const std::optional<TrackedState> state = access_.tracking()->state(words[2]);
    if (!state)
        return Err(NutError::InvalidArgument);
    switch (*state) {
    case TrackedState::Pending: return "PENDING\n";
    case TrackedState::Success: return "SUCCESS\n";
    case TrackedState::Failed: break;
    }
    // A failed write is reported as an error line, unlike the other two states, which are plain
    // words.
    return Err(NutError::Failed);
}

}  // namespace rmk40::service
