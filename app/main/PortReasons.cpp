/*
 * Builds one line from a port's path, the system's reason and a hint, if there is one.
 */
#include "app/main/PortReasons.h"

#include "app/platform/ShownSystemReason.h"

namespace rmk40 {

QString PortReasonText(const std::string& devicePath, int error)
{
    QString text = QString::fromLocal8Bit(devicePath.c_str()) + QStringLiteral(": ") + ShownSystemReason(error);
    const QString hint = ShownPortHint(error, devicePath.starts_with("nut://") ? PortKind::Service : PortKind::Serial);
    if (!hint.isEmpty())
        text += QStringLiteral(" \u2014 ") + hint;
    return text;
}

}  // namespace rmk40
