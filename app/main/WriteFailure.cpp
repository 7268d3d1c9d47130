#include "app/main/WriteFailure.h"

#include "app/platform/ShownSystemReason.h"

#include <QCoreApplication>

#include <cerrno>

namespace rmk40 {

// rmk40d refuses a wrong password and a user without the right alike, at the
// first write; the library's device has no code, only its silence.
QString WriteFailureText(const Device::Failure& failure)
{
    if (failure.Error == EACCES)
        return QCoreApplication::translate("WriteFailure",
                                           "Anmeldung abgelehnt: Passwort falsch oder keine Schreibberechtigung");
    if (failure.Error != 0)
        return ShownSystemReason(failure.Error);
    return QCoreApplication::translate("WriteFailure", "die RMK40 hat den Befehl nicht bestätigt");
}

}  // namespace rmk40
