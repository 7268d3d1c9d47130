#include "app/main/StartFailure.h"

#include "driver/PosixPort.h"

namespace rmk40 {

QString StartFailureReason(std::int32_t portIndex)
{
    const QString port = QStringLiteral("COM%1").arg(portIndex + 1);
    PosixPort probe;  // the same mapping and exclusive open as the library
    if (!probe.PortAvailable(portIndex) && !probe.LastOpenFailure().empty())
        return port + QStringLiteral(": ")
            + QString::fromStdString(PortFailureWithHint(probe.LastOpenFailure(), probe.LastOpenError()));
    return port + QStringLiteral(" (") + QString::fromStdString(PortDevicePath(portIndex))
        + QStringLiteral("): die RMK40 antwortet nicht");
}

}  // namespace rmk40
