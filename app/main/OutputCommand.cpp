#include "app/main/OutputCommand.h"

namespace rmk40 {

namespace {

struct ItemCaptions {
    QString Ein;
    QString Auto;
};

ItemCaptions CaptionsOf(Output output)
{
    switch (output) {
    case Output::Fan: return {QStringLiteral("Lüfter EIN"), QStringLiteral("Lüfter AUTO")};
    case Output::SecurityAlarm:
        return {QStringLiteral("Sicherheitsalarm EIN"), QStringLiteral("Sicherheitsalarm AUTO")};
    case Output::Digital1: break;
    }
    return {QStringLiteral("Digitalausgang1 EIN"), QStringLiteral("Digitalausgang1 AUTO")};
}

}  // namespace

OutputToggled ToggleOutput(Device& cabinet, Output output)
{
    const bool forced = cabinet.ToggleOutput(output).value_or(false);
    const ItemCaptions captions = CaptionsOf(output);
    return {forced, forced ? captions.Auto : captions.Ein};
}

}  // namespace rmk40
