#include "app/main/PortReasons.h"

#include "cabinet/SystemReason.h"

#include <cerrno>
#include <span>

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

// A cabinet that rmk40d holds, whose service answers: its login is refused,
// or its name is wrong.
constexpr PortHint kServiceHints[] = {
    {EACCES, "Benutzer und Passwort prüfen (RMK40_NUT_PASSWORD oder ~/.config/rmk40/nut-credentials)"},
    {EINVAL, "nut://[Benutzer@]Host[:Port]/Schrank"},
};

}  // namespace

QString PortReasonText(const std::string& devicePath, int error)
{
    QString text = QString::fromLocal8Bit(devicePath.c_str()) + QStringLiteral(": ")
        + QString::fromStdString(SystemReasonText(error));
    const bool service = devicePath.starts_with("nut://");
    for (const PortHint& known : service ? std::span<const PortHint>(kServiceHints) : std::span<const PortHint>(kHints))
        if (known.Error == error)
            text += QStringLiteral(" \u2014 ") + QString::fromUtf8(known.Hint);
    return text;
}

}  // namespace rmk40
