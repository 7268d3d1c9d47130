#include "app/main/PortReasons.h"

#include "cabinet/SystemReason.h"

#include <cerrno>

namespace rmk40 {

namespace {

struct PortHint {
    int Error;
    const char* Hint;
};

// What the operator can do about a port that is there but does not open.
constexpr PortHint kHints[] = {
    {EACCES, "ist der Benutzer in der Gruppe dialout?"},
    {EPERM, "ist der Benutzer in der Gruppe dialout?"},
    {EBUSY, "ein anderes Programm hält die Schnittstelle"},
    {EWOULDBLOCK, "ein anderes Programm hält die Schnittstelle"},
};

}  // namespace

QString PortReasonText(const std::string& devicePath, int error)
{
    QString text = QString::fromLocal8Bit(devicePath.c_str()) + QStringLiteral(": ")
        + QString::fromStdString(SystemReasonText(error));
    for (const PortHint& known : kHints)
        if (known.Error == error)
            text += QStringLiteral(" \u2014 ") + QString::fromUtf8(known.Hint);
    return text;
}

}  // namespace rmk40
