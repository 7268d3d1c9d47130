#include "app/main/PortReasons.h"

#include "cabinet/SystemReason.h"

namespace rmk40 {

QString PortReasonText(const std::string& devicePath, int error)
{
    QString text = QString::fromLocal8Bit(devicePath.c_str()) + QStringLiteral(": ")
        + QString::fromStdString(SystemReasonText(error));
    const std::string hint
        = SystemPortHint(error, devicePath.starts_with("nut://") ? PortKind::Service : PortKind::Serial);
    if (!hint.empty())
        text += QStringLiteral(" \u2014 ") + QString::fromStdString(hint);
    return text;
}

}  // namespace rmk40
