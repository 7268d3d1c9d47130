#pragma once
// What a NUT client may change on a cabinet's device: the variables the
// table of NUT names marks writable (the three thresholds, by their steps,
// and the names the device stores), and the three outputs (forced on or
// automatic), with how LIST RW, LIST ENUM, LIST CMD and GET CMDDESC describe
// them.

#include "service/CabinetWrite.h"
#include "service/NutDevices.h"
#include "service/NutError.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace rmk40::service {

// The variables of a device a client may set, of those it serves.
std::vector<std::string> NutWritableVariables(const NutDevice& device);
bool NutWritable(const NutDevice& device, const std::string& variable);
// The step values of a threshold; empty for another variable.
std::vector<std::string> NutEnumValues(const std::string& variable);

// The write a SET VAR asks for, or the protocol's error (INVALID-VALUE).
std::variant<CabinetWrite, NutError> NutSetRequest(const std::string& variable, const std::string& value);

// The instant commands of a cabinet's device, and what they do.
const std::vector<std::string>& NutCommandNames();
std::optional<OutputWrite> NutCommand(const std::string& command);
std::string NutCommandDescription(const std::string& command);

}  // namespace rmk40::service
