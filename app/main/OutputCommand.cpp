#include "app/main/OutputCommand.h"

namespace rmk40 {

namespace {

struct ItemCaptions {
    QString Ein;
    QString Auto;
};

ItemCaptions CaptionsOf(Output output)
{
    const QString title = OutputTitle(output);
    return {title + QStringLiteral(" EIN"), title + QStringLiteral(" AUTO")};
}

}  // namespace

QString OutputTitle(Output output)
{
    switch (output) {
    case Output::Fan: return QStringLiteral("Lüfter");
    case Output::SecurityAlarm: return QStringLiteral("Sicherheitsalarm");
    case Output::Digital1: break;
    }
    return QStringLiteral("Digitalausgang1");
}

OutputToggled ToggledTo(Output output, const Answer<bool>& answer)
{
    const bool forced = answer.value_or(false);
    const ItemCaptions captions = CaptionsOf(output);
    return {forced, forced ? captions.Auto : captions.Ein, answer.has_value()};
}

OutputToggled ToggleOutput(Device& cabinet, Output output)
{
    return ToggledTo(output, cabinet.ToggleOutput(output));
}

QString SwitchingCaption(const QString& caption)
{
    return caption + QStringLiteral(" (wird geschaltet \u2026)");
}

}  // namespace rmk40
