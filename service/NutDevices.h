#pragma once
// The NUT devices of the cabinets and their variables. Each cabinet is a
// device under its name, with NUT's standard names where they exist and
// "rmk40." names for the rest; each of the two UPS it watches is a device of
// its own ("<cabinet>-ups1", "-ups2") whose ups.status upsmon can act on:
// "OL", "OB" while its mains alarm stands, "OB LB" (or "OL LB") while its
// battery alarm stands too.

#include "service/CabinetReport.h"

#include "cabinet/NutNames.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rmk40::service {

// A served variable with the flags its row in the table of names gives it,
// as GET TYPE tells them.
struct NutVariable {
    std::string name;
    std::string value;  // UTF-8, without control characters
    NutType type = NutType::String;
    int size = 0;  // of a string
    bool writable = false;
};

// "ups.status", which upsmon acts on; looked up once.
const std::string& NutUpsStatusVariable();

// What GET TYPE answers: "ENUM RW", "STRING:46 RW", "NUMBER", "STRING:64".
std::string NutTypeOf(const NutVariable& variable);

struct NutDevice {
    std::string name;
    std::string description;
    std::string cabinet;  // the cabinet it belongs to
    // The cabinet does not answer: its values are not served.
    bool stale = true;
    std::vector<NutVariable> variables;

    // By name; the variables are sorted by name.
    const NutVariable* variable(std::string_view name) const;
};

// The devices of one cabinet, the cabinet's own first.
std::vector<std::string> NutDeviceNames(const std::string& cabinet);
std::vector<NutDevice> NutDevicesOf(const CabinetView& cabinet);

// A device a name may stand for: the cabinet's own (ups 0) or one of its
// two UPS.
struct NutDeviceName {
    std::string cabinet;
    int ups = 0;
};
// The readings of a name, the cabinet's own first: "cab-ups1" may be a
// cabinet of that name or UPS 1 of "cab".
std::vector<NutDeviceName> NutDeviceReadings(const std::string& name);
NutDevice NutDeviceOf(const CabinetView& cabinet, int ups);

// What GET DESC answers for a variable name; "Unavailable" for one without.
std::string NutDescription(std::string_view variable);

// "text" with quotes and backslashes escaped, as the protocol quotes values.
std::string NutQuoted(std::string_view text);
// Valid UTF-8 without control characters: bytes that are no UTF-8 and
// control characters become '?', so no device text can break a reply line.
std::string NutSafeText(std::string_view text);

}  // namespace rmk40::service
