#pragma once
// A change a NUT client asked of a cabinet: carried out on the cabinet's own
// poll thread, which alone talks to its device, and told back through
// `finished` (called there, with whether the device took it).

#include "cabinet/AlarmSources.h"
#include "cabinet/Device.h"
#include "cabinet/Snapshot.h"
#include "cabinet/ThresholdScale.h"

#include <functional>
#include <string>
#include <variant>

namespace rmk40::service {

struct ThresholdWrite {
    Threshold which;
    int index;
};

struct NameWrite {
    const AlarmSource* source;
    NamedInput input;
    std::string text;  // Windows-1252
};

struct OutputWrite {
    Output output;
    bool forced;  // forced on, else automatic
};

struct CabinetWrite {
    std::variant<ThresholdWrite, NameWrite, OutputWrite> what;
    std::function<void(bool taken)> finished;
};

}  // namespace rmk40::service
