#include "app/main/PortReasons.h"

#include <cerrno>
#include <cstring>

namespace rmk40 {

namespace {

struct PortReason {
    int Error;
    const char* Reason;
    const char* Hint;  // "": none
};

// The errors of a port that is there but does not open.
constexpr PortReason kReasons[] = {
    {EACCES, "Keine Berechtigung", "ist der Benutzer in der Gruppe dialout?"},
    {EPERM, "Vorgang nicht erlaubt", "ist der Benutzer in der Gruppe dialout?"},
    {EBUSY, "Gerät belegt", "ein anderes Programm hält die Schnittstelle"},
    {EWOULDBLOCK, "Gerät belegt", "ein anderes Programm hält die Schnittstelle"},
    {ENOTTY, "Keine serielle Schnittstelle", ""},
};

}  // namespace

QString PortReasonText(const std::string& devicePath, int error)
{
    const QString device = QString::fromLocal8Bit(devicePath.c_str());
    for (const PortReason& known : kReasons) {
        if (known.Error != error)
            continue;
        QString text = device + QStringLiteral(": ") + QString::fromUtf8(known.Reason);
        if (*known.Hint != '\0')
            text += QStringLiteral(" \u2014 ") + QString::fromUtf8(known.Hint);
        return text;
    }
    return device + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace rmk40
