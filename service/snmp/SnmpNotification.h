#pragma once
// The notification a cabinet event is told by, as the variables it carries:
// snmpTrapOID first, then the cabinet's name, and for an alarm the source,
// the input's name and the event log's text. Only events a management
// system acts on become notifications: an alarm's begin and end, a cabinet
// that stopped answering and one that answers again.

#include "service/snmp/SnmpTree.h"

#include "service/CabinetEvents.h"

#include <optional>
#include <vector>

namespace rmk40::service::snmp {

std::optional<std::vector<SnmpVar>> NotificationOf(const CabinetEvent& event, unsigned long cabinetIndex);

}  // namespace rmk40::service::snmp
