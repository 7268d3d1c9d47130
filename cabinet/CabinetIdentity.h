#pragma once
// What a cabinet tells about itself at each (re-)initialisation: who made it,
// which firmware it runs, the name of each named input and which inputs are
// in use. Read once by the cabinet's watch and shown by every front end as
// it likes (rmk40ctl every input, the exporter and rmk40d those in use).

#include "cabinet/Device.h"

#include <string>
#include <vector>

namespace rmk40 {

struct NameOfInput {
    NamedInput Input;
    // The alarm source whose status mark says whether the input is in use
    // (the security contact's for the door).
    const AlarmSource* Source;
    // Windows-1252, as the device sent it; for an input not in use the
    // library's not-in-use text.
    Answer<std::string> Name;
    bool InUse = true;
};

struct CabinetIdentity {
    // Windows-1252, as the device sent them.
    Answer<std::string> Manufacturer, Model, Firmware, Serial;
    // Every named input, in the device's order, the door last.
    std::vector<NameOfInput> Names;

    // The entry of an input (every input has one in a read identity).
    const NameOfInput* Of(NamedInput input) const;
    // The entry of the input an alarm source is named by; nullptr for the
    // sources the device holds no name for.
    const NameOfInput* Of(const AlarmSource& source) const;
};

// The status first: the library answers the name of an input its last status
// marks not in use with its not-in-use text, without asking the device.
CabinetIdentity ReadCabinetIdentity(Device& device);

}  // namespace rmk40
