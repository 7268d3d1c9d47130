/*
 * Turns a posted form into one CabinetWrite or the refusal to send back, without carrying it out.
 * WebWriteOf checks the form's shape, the command's name, the user's right and whether the device
 * is stale, in that order, and the first failure decides; VariableWrite then checks the variable
 * and its value.
 */
#include "service/web/WebWrite.h"

#include "service/NutDevices.h"
#include "service/NutWrites.h"

namespace rmk40::web {

using namespace service;

namespace {

std::variant<CabinetWrite, WebRefusal> VariableWrite(const NutDevice& device, const std::string& variable,
                                                     const std::string& value)
{
    if (!device.variable(variable))
        return WebRefusal {404, "unknown-variable"};
    if (!NutWritable(device, variable))
        return WebRefusal {403, "readonly"};
    // The value is checked last, so a bad value for a read-only variable gets 403, not 400.
    std::variant<CabinetWrite, NutError> write = NutSetRequest(variable, value);
    if (std::holds_alternative<NutError>(write))
        return WebRefusal {400, "invalid-value"};
    return std::get<CabinetWrite>(std::move(write));
}

}  // namespace

std::variant<CabinetWrite, WebRefusal> WebWriteOf(const NutUser& user, const CabinetView& cabinet,
                                                  const WebWriteForm& form)
{
    const bool asksVariable = form.variable && form.value;
    // Equal means both or neither: a variable with its value and a command together, or a variable
    // alone, is malformed.
    if (asksVariable == form.command.has_value())
        return WebRefusal {400, "malformed"};
    const std::optional<OutputWrite> output = form.command ? NutCommand(*form.command) : std::nullopt;
    if (form.command && !output)
        return WebRefusal {404, "unknown-command"};
    // Rights first: a user without them learns nothing of the cabinet.
    if (asksVariable ? !user.maySet : !user.mayRun(*form.command))
        return WebRefusal {403, "forbidden"};
    const NutDevice device = NutDeviceOf(cabinet, 0);
    if (device.stale)
        return WebRefusal {409, "stale"};
    if (output)
        return CabinetWrite {*output, {}};
    return VariableWrite(device, *form.variable, *form.value);
}

std::string WebWriteText(const WebWriteForm& form)
{
    // The words are the client's own, so they pass through NutSafeText before the journal gets
    // them.
    if (form.command)
        return "runs " + NutSafeText(*form.command);
    return "sets " + NutSafeText(form.variable.value_or("")) + " to " + NutQuoted(NutSafeText(form.value.value_or("")));
}

}  // namespace rmk40::web
