#pragma once
// The output toggles of the menu "Steuerung Ausgänge direkt" apart from the
// window: the cabinet's answer decides whether the output is forced on (the
// demonstration's toggles on every click), and the item then names the
// action its next click performs. A switch the device did not acknowledge
// leaves the item not forced, as a release would.

#include "cabinet/Device.h"

#include <QString>

namespace rmk40 {

struct OutputToggled {
    bool Forced;      // the item is ticked
    QString Caption;  // "… AUTO" while forced on, "… EIN" otherwise
    bool Acknowledged = true;
};

OutputToggled ToggleOutput(Device& cabinet, Output output);
// The item after the cabinet's answer to a switch.
OutputToggled ToggledTo(Output output, const Answer<bool>& answer);

// The item's caption while its switch is on its way to the device.
QString SwitchingCaption(const QString& caption);
// "Lüfter", "Sicherheitsalarm", "Digitalausgang1".
QString OutputTitle(Output output);

}  // namespace rmk40
