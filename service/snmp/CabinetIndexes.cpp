/*
 * Two maps mirror each other, name to index and index to name, and a text file carries them over a
 * restart. Construction fills both maps from the file, assign() adds to both and saves, and the
 * lookups only read them. Nothing here locks, so calls must not overlap.
 */
#include "service/snmp/CabinetIndexes.h"

#include "app/settings/FileReplace.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace rmk40::service::snmp {

CabinetIndexes::CabinetIndexes(std::filesystem::path stateDirectory) : directory_(std::move(stateDirectory))
{
    std::ifstream in(file());
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        unsigned long index = 0;
        std::string name, rest;
        // Exactly two fields and an index from 1 to kHighest are needed: "7 north" is taken, "0
        // north" and "7 north hall" are skipped.
        if (!(fields >> index >> name) || (fields >> rest) || index == 0 || index > kHighest)
            continue;
        // The first line wins when a name or an index comes twice, which keeps the maps one to
        // one.
        if (byName_.count(name) || byIndex_.count(index))
            continue;
        byName_[name] = index;
        byIndex_[index] = name;
    }
}

std::optional<std::string> CabinetIndexes::assign(const std::vector<std::string>& names)
{
    bool added = false;
    for (const std::string& name : names) {
        if (byName_.count(name))
            continue;
        // Counts from the highest index, not from the first gap: with 1 and 5 taken, the next is
        // 6.
        const unsigned long next = byIndex_.empty() ? 1 : byIndex_.rbegin()->first + 1;
        if (next > kHighest)
            return "no SNMP index left for cabinet " + name;
        byName_[name] = next;
        byIndex_[next] = name;
        added = true;
    }
    return added ? save() : std::nullopt;
}

std::optional<unsigned long> CabinetIndexes::indexOf(const std::string& name) const
{
    const auto found = byName_.find(name);
    return found == byName_.end() ? std::nullopt : std::optional(found->second);
}

std::optional<std::string> CabinetIndexes::nameOf(unsigned long index) const
{
    const auto found = byIndex_.find(index);
    return found == byIndex_.end() ? std::nullopt : std::optional(found->second);
}

std::optional<std::string> CabinetIndexes::save() const
{
    std::error_code error;
    std::filesystem::create_directories(directory_, error);
    if (error)
        return directory_.string() + ": " + error.message();
    std::string text;
    for (const auto& [index, name] : byIndex_)
        text += std::to_string(index) + " " + name + "\n";
    int systemError = 0;
    if (!ReplaceFileAtomically(file().string(), text, 0644, {}, &systemError))
        return file().string() + ": " + std::strerror(systemError);
    return std::nullopt;
}

}  // namespace rmk40::service::snmp
