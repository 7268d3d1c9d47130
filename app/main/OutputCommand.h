#pragma once
// The output toggles of the menu "Steuerung Ausgänge direkt" apart from the
// window: the cabinet's answer decides whether the output is forced on (the
// demonstration's toggles on every click), and the item then names the
// action its next click performs.

#include "cabinet/Device.h"

#include <QString>

namespace rmk40 {

struct OutputToggled {
    bool Forced;      // the item is ticked
    QString Caption;  // "… AUTO" while forced on, "… EIN" otherwise
};

OutputToggled ToggleOutput(Device& cabinet, Output output);

}  // namespace rmk40
