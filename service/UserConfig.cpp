/*
 * Turns the [user.NAME] tables into NutUser entries, first those of the configuration itself, then
 * those of the separate file its "users" key names. Both go through ReadUserTables into one
 * vector, so a name may occur only once across the two. The first problem ends the reading and is
 * returned as text; users read before it stay in the vector, which therefore counts only when
 * nullopt comes back. Files holding hashes must also pass PasswordFileProblem.
 */
#include "service/UserConfig.h"

#include "service/ConfigProblem.h"
#include "service/NutWrites.h"
#include "service/PasswordHash.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace rmk40::service {

namespace {

using Problem = std::optional<std::string>;

// The place of a problem, as the rest of the configuration tells it.
class Place {
public:
    explicit Place(std::string source) : problem_(std::move(source)) { }
    std::string at(const toml::node& node, const std::string& key, const std::string& what) const
    {
        return problem_.at(node, key, what).message;
    }
    // For problems with a key itself, which has a source line but is not a node.
    std::string at(std::size_t line, const std::string& key, const std::string& what) const
    {
        return problem_.at(line, key, what).message;
    }
    const std::string& source() const { return problem_.source(); }

private:
    ConfigProblem problem_;
};

// A user name is one word of the protocol.
bool ValidUserName(const std::string& name)
{
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        // The cast is needed: isalnum is undefined for negative values, which a plain char may
        // hold for bytes above 127.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' || c == '@';
    });
}

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// A missing key is no problem and adds nothing, so the right it would grant stays off. `qualified`
// is the full key for messages, such as user.board.actions, while `key` is looked up in the table.
Problem ReadTexts(const toml::table& table, const std::string& key, const std::string& qualified, const Place& place,
                  std::vector<std::string>& texts)
{
    const toml::node* node = table.get(key);
    if (!node)
        return std::nullopt;
    const toml::array* array = node->as_array();
    if (!array)
        return place.at(*node, qualified, "expected a list of texts, e.g. [\"SET\"]");
    for (const toml::node& element : *array) {
        if (!element.is_string())
            return place.at(element, qualified, "expected a list of texts, e.g. [\"SET\"]");
        texts.push_back(*element.value<std::string>());
    }
    return std::nullopt;
}

// Grants only what the table names; without these keys the user keeps NutUser's defaults and may
// do nothing beyond reading.
Problem ReadRights(const toml::table& table, const std::string& prefix, const Place& place, NutUser& user)
{
    std::vector<std::string> actions;
    if (Problem problem = ReadTexts(table, "actions", prefix + ".actions", place, actions))
        return problem;
    for (const std::string& action : actions) {
        // Actions match in any case, so "set" passes too; the commands below must match exactly.
        if (Upper(action) != "SET")
            return place.at(*table.get("actions"), prefix + ".actions",
                            "unknown action '" + action + "'; the one action is \"SET\"");
        user.maySet = true;
    }
    std::vector<std::string> commands;
    if (Problem problem = ReadTexts(table, "instcmds", prefix + ".instcmds", place, commands))
        return problem;
    const std::vector<std::string>& known = NutCommandNames();
    // "all" sets a flag instead of listing the known commands, and may stand beside single names.
    // These are kept in the order written, and NutUser's == compares them so: the same commands
    // reordered make a different user.
    for (const std::string& command : commands) {
        if (command == "all")
            user.allCommands = true;
        else if (std::find(known.begin(), known.end(), command) != known.end())
            user.commands.push_back(command);
        else
            return place.at(*table.get("instcmds"), prefix + ".instcmds",
                            "unknown command '" + command + "'; \"all\" or rmk40.output.fan.force and the like");
    }
    if (const toml::node* upsmon = table.get("upsmon")) {
        // A value that is not text becomes "" here and ends in the same message as an unknown
        // role.
        const std::string role = upsmon->value<std::string>().value_or("");
        if (role == "primary")
            user.upsmon = UpsmonRole::Primary;
        else if (role == "secondary")
            user.upsmon = UpsmonRole::Secondary;
        else
            return place.at(*upsmon, prefix + ".upsmon", "expected \"primary\" or \"secondary\"");
    }
    return std::nullopt;
}

// The name is checked first, then the keys, then the values, so a misspelt "pasword" is told as an
// unknown key rather than as a missing password.
Problem ReadUser(const std::string& name, const toml::node& node, const Place& place, NutUser& user)
{
    const std::string prefix = "user." + name;
    if (!ValidUserName(name))
        return place.at(node, prefix, "a user's name has at most 64 letters, digits, '-', '_', '.' or '@'");
    const toml::table* table = node.as_table();
    if (!table)
        return place.at(node, prefix, "expected a table [" + prefix + "]");
    for (const auto& [key, value] : *table) {
        const std::string_view k = key.str();
        if (k != "password" && k != "actions" && k != "instcmds" && k != "upsmon")
            return place.at(key.source().begin.line, prefix + "." + std::string(k), "unknown key");
    }
    user.name = name;
    const toml::node* password = table->get("password");
    if (!password)
        return place.at(node, prefix + ".password", "missing: the password's hash (rmk40d --hash-password)");
    // The type is tested first because value() is empty for anything but text, and dereferencing
    // it would be undefined.
    if (!password->is_string() || !ValidPasswordHash(*password->value<std::string>()))
        return place.at(*password, prefix + ".password",
                        "expected a crypt(3) hash such as rmk40d --hash-password prints, not a password");
    user.passwordHash = *password->value<std::string>();
    return ReadRights(*table, prefix, place, user);
}

// Without a "user" key there are no hashes here, so the permissions of `source` are not checked
// and the configuration may stay readable to others.
Problem ReadUserTables(const toml::table& root, const Place& place, std::vector<NutUser>& users)
{
    const toml::node* tables = root.get("user");
    if (!tables)
        return std::nullopt;
    if (!tables->is_table())
        return place.at(*tables, "user", "expected tables [user.NAME]");
    for (const auto& [key, node] : *tables->as_table()) {
        NutUser user;
        if (Problem problem = ReadUser(std::string(key.str()), node, place, user))
            return problem;
        // TOML itself refuses a table defined twice in one file; this finds a name given both in
        // the configuration and in the users file.
        if (std::any_of(users.begin(), users.end(), [&](const NutUser& u) { return u.name == user.name; }))
            return place.at(node, "user." + user.name, "this user is defined twice");
        users.push_back(std::move(user));
    }
    if (Problem problem = PasswordFileProblem(place.source()))
        return problem;
    return std::nullopt;
}

// Permissions come before the content, so an exposed file is refused even when it has no users or
// does not parse.
Problem ReadUsersFile(const std::string& path, std::vector<NutUser>& users)
{
    if (Problem problem = PasswordFileProblem(path))
        return problem;
    const std::variant<std::string, ConfigError> read = ReadConfigText(path);
    if (const auto* error = std::get_if<ConfigError>(&read))
        return error->message;
    const std::string& text = std::get<std::string>(read);
    try {
        const toml::table root = toml::parse(text, path);
        // Any other top-level key is refused, "users" included, so one users file cannot lead to
        // another.
        for (const auto& [key, node] : root)
            if (key.str() != "user")
                return Place(path).at(key.source().begin.line, std::string(key.str()),
                                      "unknown key; this file holds [user.NAME] tables only");
        return ReadUserTables(root, Place(path), users);
    } catch (const toml::parse_error& error) {
        return ConfigProblem(path).syntax(error, text).message;
    }
}

}  // namespace

// The comparison is exact, case included; a user with neither "all" nor a list may run nothing.
bool NutUser::mayRun(const std::string& command) const
{
    return allCommands || std::find(commands.begin(), commands.end(), command) != commands.end();
}

std::optional<std::string> ReadUsers(const toml::table& root, const std::string& source, std::vector<NutUser>& users)
{
    const Place place(source);
    if (Problem problem = ReadUserTables(root, place, users))
        return problem;
    const toml::node* file = root.get("users");
    if (!file)
        return std::nullopt;
    if (!file->is_string() || file->value<std::string>()->empty())
        return place.at(*file, "users", "expected the path of a file of [user.NAME] tables");
    // A relative path starts at the configuration file's folder, not at the working directory:
    // "users.toml" named in /etc/rmk40/rmk40d.toml is /etc/rmk40/users.toml. An absolute path is
    // used as it is.
    std::filesystem::path path = *file->value<std::string>();
    if (path.is_relative())
        path = std::filesystem::path(source).parent_path() / path;
    return ReadUsersFile(path.string(), users);
}

std::optional<std::string> PasswordFileProblem(const std::string& path)
{
    struct stat status { };
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;  // not a file: text given directly, or it fails on reading
    // Any bit for group or others counts, write and execute too: 0600 leaves 0 and passes, 0640
    // leaves 040 and is refused.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) == 0)
        return std::nullopt;
    char mode[8];
    // The mask drops the file type bits, leaving at most four octal digits, which fit the buffer
    // with their terminator.
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
    return path + ": holds password hashes but group or others may access it (mode " + mode
        + "); make it private: chmod 600 " + path;
}

}  // namespace rmk40::service
