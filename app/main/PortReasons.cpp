#include "app/main/PortReasons.h"

#include <cerrno>
#include <cstring>
#include <span>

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

// The errors of a cabinet that rmk40d holds, whose service answers: the
// login is refused, or the name is wrong.
constexpr PortReason kServiceReasons[] = {
    {EACCES, "Keine Berechtigung",
     "Benutzer und Passwort prüfen (RMK40_NUT_PASSWORD oder ~/.config/rmk40/nut-credentials)"},
    {EINVAL, "Ungültiger Name", "nut://[Benutzer@]Host[:Port]/Schrank"},
};

}  // namespace

QString PortReasonText(const std::string& devicePath, int error)
{
    const QString device = QString::fromLocal8Bit(devicePath.c_str());
    const bool service = devicePath.starts_with("nut://");
    for (const PortReason& known : service ? std::span<const PortReason>(kServiceReasons) : kReasons) {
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
