#pragma once
// The index of each cabinet in the SNMP tables, kept for the cabinet's name
// across rmk40d's restarts and re-reads of its configuration: a management
// system keys its history on the index, so a cabinet must not move, and an
// index once given is never given to another name. The indexes live in one
// file of the state directory, one "INDEX NAME" line each, replaced whole
// (written beside it, then renamed) so that a crash leaves the old or the new
// file, never half of one.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rmk40::service::snmp {

class CabinetIndexes {
public:
    // Reads the file in `stateDirectory` if there is one; lines it cannot
    // read are left out (and their names get new indexes).
    explicit CabinetIndexes(std::filesystem::path stateDirectory);

    // The indexes of these names, new ones given above every index given
    // before; the file is written when one was new. An error text when it
    // could not be (the indexes hold for this run all the same).
    std::optional<std::string> assign(const std::vector<std::string>& names);

    std::optional<unsigned long> indexOf(const std::string& name) const;
    std::optional<std::string> nameOf(unsigned long index) const;
    std::filesystem::path file() const { return directory_ / "snmp-indexes"; }

    static constexpr unsigned long kHighest = (1UL << 28) - 1;  // leaves room for the entity numbers

private:
    std::optional<std::string> save() const;

    std::filesystem::path directory_;
    std::map<std::string, unsigned long> byName_;
    std::map<unsigned long, std::string> byIndex_;
};

}  // namespace rmk40::service::snmp
