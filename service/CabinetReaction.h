#pragma once
// A cabinet's reaction to one alarm source: a program with its arguments,
// started without a shell when the source's alarm begins and when it ends.
// What the run is about reaches the program twice, so that a script may take
// either: as placeholders in the arguments and as environment variables.
//
//   {cabinet}  RMK40_CABINET  the cabinet's name in the configuration
//   {source}   RMK40_SOURCE   the source's machine name ("ups1_battery")
//   {event}    RMK40_EVENT    "begin" or "end"
//   {text}     RMK40_TEXT     the event log's text ("Temperatur - Alarm !")
//   {name}     RMK40_NAME     the source's name as the cabinet shows it
//
// Texts are UTF-8. Any other brace is left as it is.

#include "cabinet/AlarmSources.h"

#include <string>
#include <vector>

namespace rmk40::service {

struct CabinetReaction {
    const AlarmSource* source = nullptr;
    std::vector<std::string> arguments;  // the program first

    bool operator==(const CabinetReaction&) const = default;
};

// One alarm begin or end that a reaction runs for.
struct ReactionEvent {
    std::string cabinet;
    const AlarmSource* source = nullptr;
    bool begins = true;
    std::string text;  // without the log line's leading ": "
    std::string name;
};

// The configured arguments with the placeholders filled in.
std::vector<std::string> ReactionArguments(const std::vector<std::string>& configured, const ReactionEvent& event);
// "NAME=value" for each of the variables above.
std::vector<std::string> ReactionEnvironment(const ReactionEvent& event);

}  // namespace rmk40::service
