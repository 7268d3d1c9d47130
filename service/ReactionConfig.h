#pragma once
// The table [cabinet.NAME.reactions] of the daemon's configuration: one key
// per alarm source, by its machine name, holding the program and its
// arguments as an array of texts.
//
//   [cabinet.serverraum-nord.reactions]
//   ups1_battery = ["/usr/local/bin/page-oncall", "--cabinet", "{cabinet}", "{event}"]
//   temperature = ["/usr/bin/logger", "-t", "rmk40", "{cabinet}: {text}"]

#include "service/CabinetReaction.h"
#include "service/ConfigProblem.h"

#include <optional>
#include <string>
#include <vector>

namespace rmk40::service {

// `key` is the table's dotted name for messages. The reactions come out in
// the polling cycle's order of their sources.
std::optional<ConfigError> ReadReactions(const toml::node& node, const std::string& key, const ConfigProblem& problem,
                                         std::vector<CabinetReaction>& reactions);

// The machine names a reaction may be keyed by, joined by ", ".
std::string ReactionSourceNames();

}  // namespace rmk40::service
