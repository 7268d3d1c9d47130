/*
 * Turns the cabinet's answer to an output switch into the tick and caption of its menu item.
 * ToggleOutput asks the cabinet and converts in one call; ToggledTo converts an answer already
 * received.
 */
#include "app/main/OutputCommand.h"

#include <QCoreApplication>

namespace rmk40 {

namespace {

struct ItemCaptions {
    QString Ein;
    QString Auto;
};

ItemCaptions CaptionsOf(Output output)
{
    const QString title = OutputTitle(output);
    return {QCoreApplication::translate("OutputCommand", "%1 EIN").arg(title),
            QCoreApplication::translate("OutputCommand", "%1 AUTO").arg(title)};
}

}  // namespace

QString OutputTitle(Output output)
{
    switch (output) {
    case Output::Fan: return QCoreApplication::translate("OutputCommand", "Lüfter");
    case Output::SecurityAlarm: return QCoreApplication::translate("OutputCommand", "Sicherheitsalarm");
    case Output::Digital1: break;
    }
    // Reached for Digital1, and for a value outside the enumerators.
    return QCoreApplication::translate("OutputCommand", "Digitalausgang1");
}

OutputToggled ToggledTo(Output output, const Answer<bool>& answer)
{
    // A missing answer becomes false, so the item offers EIN as after a release; only Acknowledged
    // tells the two apart.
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
    return QCoreApplication::translate("OutputCommand", "%1 (wird geschaltet …)").arg(caption);
}

}  // namespace rmk40
