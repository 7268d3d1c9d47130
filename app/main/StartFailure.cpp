/*
 * Words the tooltip from what the watch found: a port that would not open gets the system's
 * reason, a silent cabinet the device path.
 */
#include "app/main/StartFailure.h"

#include "app/main/PortReasons.h"
#include "cabinet/PortProbe.h"

#include <QCoreApplication>

namespace rmk40 {

QString StartFailureReason(std::int32_t portIndex, const cabinet::ConnectProblem& problem)
{
    // Port indexes count from 0, so index 0 reads COM1.
    const QString port = QStringLiteral("COM%1").arg(portIndex + 1);
    if (!problem.DeviceSilent())
        return port + QStringLiteral(": ") + PortReasonText(problem.Port.Device, problem.Port.Error);
    return QCoreApplication::translate("StartFailure", "%1 (%2): die RMK40 antwortet nicht")
        .arg(port, QString::fromStdString(cabinet::PortDevicePath(portIndex)));
}

}  // namespace rmk40
