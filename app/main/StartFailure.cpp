#include "app/main/StartFailure.h"

#include "app/main/PortReasons.h"
#include "cabinet/PortProbe.h"

namespace rmk40 {

QString StartFailureReason(std::int32_t portIndex)
{
    const QString port = QStringLiteral("COM%1").arg(portIndex + 1);
    const cabinet::PortProbe probe = cabinet::ProbePort(portIndex);  // the library's mapping and exclusive open
    if (!probe.Opens() && !probe.Device.empty())
        return port + QStringLiteral(": ") + PortReasonText(probe.Device, probe.Error);
    return port + QStringLiteral(" (") + QString::fromStdString(cabinet::PortDevicePath(portIndex))
        + QStringLiteral("): die RMK40 antwortet nicht");
}

}  // namespace rmk40
