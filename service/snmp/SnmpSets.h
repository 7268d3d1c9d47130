#pragma once
// What an SNMP SET asks of a cabinet: the thresholds by their steps, the
// outputs forced on or automatic, and the names the cabinet stores. A value
// that is not one of these is refused before anything goes to the cabinet.
// Who may set at all is the master agent's to decide (its VACM).

#include "service/snmp/SnmpObjects.h"

#include "service/CabinetWrite.h"

#include <string>
#include <variant>

namespace rmk40::service::snmp {

// The SNMP errors a SET can meet here (net-snmp's numbers are the agent's).
enum class SetError { NotWritable, NoCreation, WrongType, WrongValue, WrongLength };

struct SetValue {
    SnmpSyntax syntax;  // Integer or Text
    long integer = 0;
    std::string text;
};

struct SetRequest {
    unsigned long cabinetIndex;
    CabinetWrite write;
};

// The write an object instance's SET asks for. The instance must name a
// cabinet index in use (known says whether one is).
std::variant<SetRequest, SetError> SetRequestOf(const Oid& oid, const SetValue& value,
                                                const std::function<bool(unsigned long)>& known);

}  // namespace rmk40::service::snmp
