/*
 * Puts into one journal line what a re-read of the configuration changed. Names are joined by
 * commas into lists, and non-empty lists by semicolons into the line, so parts without a change
 * leave no trace.
 */
#include "service/ReloadLine.h"

#include <algorithm>
#include <utility>

namespace rmk40::service {

namespace {

void AddName(std::string& list, const std::string& name)
{
    list += (list.empty() ? "" : ", ") + name;
}

void AddPart(std::string& line, const std::string& part)
{
    line += (line.empty() ? "" : "; ") + part;
}

bool Holds(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The names of `names` that `other` holds too, or those it does not.
std::string Names(const std::vector<std::string>& names, const std::vector<std::string>& other, bool inOther)
{
    std::string list;
    for (const std::string& name : names)
        if (Holds(other, name) == inOther)
            AddName(list, name);
    return list;
}

}  // namespace

// Users are matched by name, so a renamed one counts as removed and added. From {admin, monitor}
// to {monitor with another hash, backup} the text is "NUT users added backup; removed admin;
// changed monitor".
std::optional<std::string> UsersChange(const std::vector<NutUser>& before, const std::vector<NutUser>& after)
{
    const auto find = [](const std::vector<NutUser>& users, const std::string& name) {
        return std::find_if(users.begin(), users.end(), [&](const NutUser& user) { return user.name == name; });
    };
    std::string added, removed, changed;
    for (const NutUser& user : after)
        if (const auto old = find(before, user.name); old == before.end())
            AddName(added, user.name);
        else if (!(*old == user))
            AddName(changed, user.name);
    for (const NutUser& user : before)
        if (find(after, user.name) == after.end())
            AddName(removed, user.name);
    std::string line;
    for (const auto& [what, names] : {std::pair {"added", &added}, {"removed", &removed}, {"changed", &changed}})
        if (!names->empty())
            AddPart(line, std::string(what) + " " + *names);
    if (line.empty())
        return std::nullopt;
    return "NUT users " + line;
}

// Sorts the cabinets by comparing the two lists: with a and b started and b and c stopped, a is
// told as started, c as stopped and b only as restarted. Names keep the order of the list they are
// taken from.
JournalLine ReloadLine(const CabinetChanges& changes, const std::optional<std::string>& users, bool restartNeeded)
{
    // A cabinet whose table changed is stopped and started: restarted.
    const std::string parts[][2] = {
        {"cabinets started ", Names(changes.started, changes.stopped, false)},
        {"cabinets stopped ", Names(changes.stopped, changes.started, false)},
        {"cabinets restarted ", Names(changes.started, changes.stopped, true)},
        {"reactions changed of ", Names(changes.reacting, {}, false)},
    };
    std::string what;
    for (const auto& [words, names] : parts)
        if (!names.empty())
            AddPart(what, words + names);
    if (users)
        AddPart(what, *users);
    // Comes before the restart note, so a reload that touched only such settings reads "nothing
    // changed; the listen addresses, ...".
    if (what.empty())
        what = "nothing changed";
    if (restartNeeded)
        AddPart(what, "the listen addresses, limits and TLS change only with a restart");
    // A needed restart raises the line to a warning, since part of the new configuration is not in
    // force yet.
    return {
        restartNeeded ? Priority::Warning : Priority::Info, {}, "reload", {}, "SIGHUP: configuration re-read: " + what};
}

}  // namespace rmk40::service
