#pragma once
// What a logged-in user may change on a cabinet from the web board: the same
// writes as over the NUT protocol, by the same names and rules (thresholds
// only from their steps, input names of Windows-1252 characters within the
// device's size, the outputs forced on or automatic), with the same rights:
// SET for the variables, the instant command's right for an output.
//
//   variable=ambient.temperature.high&value=45
//   variable=rmk40.digital1.name&value=Rauchmelder
//   command=rmk40.output.fan.force

#include "service/CabinetReport.h"
#include "service/CabinetWrite.h"
#include "service/UserConfig.h"

#include <optional>
#include <string>
#include <variant>

namespace rmk40::web {

struct WebWriteForm {
    std::optional<std::string> variable, value, command;
};

// Why a write is not made: the HTTP status and a word the page turns into
// its text ("forbidden", "invalid-value", "stale", ...).
struct WebRefusal {
    int status;
    std::string reason;
};

// The write `user` asks of `cabinet`; `finished` is left to the caller.
std::variant<service::CabinetWrite, WebRefusal>
WebWriteOf(const service::NutUser& user, const service::CabinetView& cabinet, const WebWriteForm& form);
// How the journal tells it: "sets ambient.temperature.high to \"45\"".
std::string WebWriteText(const WebWriteForm& form);

}  // namespace rmk40::web
