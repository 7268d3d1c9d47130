#include "cabinet/SystemReason.h"

#include "cabinet/ShownText.h"

#include <cerrno>
#include <cstring>

namespace rmk40 {
namespace {

struct Reason {
    int Error;
    // Null: the system's own text.
    const char* Text;
    // What the operator can do about a port that is there but does not open
    // with this error: a serial port, and a nut:// port (a cabinet that
    // rmk40d holds, whose service answers: its login refused, or its name
    // wrong). Empty for nothing to do.
    const char* PortHint;
    const char* ServiceHint;
};

constexpr const char* kDialout = RMK40_SHOWN_TEXT("SystemReason", "ist der Benutzer in der Gruppe dialout?");
constexpr const char* kPortHeld = RMK40_SHOWN_TEXT("SystemReason", "ein anderes Programm hält die Schnittstelle");

// The reasons the program's files and ports meet in the field. EWOULDBLOCK is
// EAGAIN on Linux: a port's lock held by another program.
constexpr Reason kReasons[] = {
    {ENOSPC, RMK40_SHOWN_TEXT("SystemReason", "kein Speicherplatz mehr auf dem Datenträger"), "", ""},
#ifdef EDQUOT  // not known to Windows
    {EDQUOT, RMK40_SHOWN_TEXT("SystemReason", "Speicherkontingent des Benutzers erschöpft"), "", ""},
#endif
    {EACCES, RMK40_SHOWN_TEXT("SystemReason", "Keine Berechtigung"), kDialout,
     RMK40_SHOWN_TEXT("SystemReason",
                      "Benutzer und Passwort prüfen (RMK40_NUT_PASSWORD oder ~/.config/rmk40/nut-credentials)")},
    {EPERM, RMK40_SHOWN_TEXT("SystemReason", "Vorgang nicht erlaubt"), kDialout, ""},
    {EROFS, RMK40_SHOWN_TEXT("SystemReason", "Datenträger ist schreibgeschützt"), "", ""},
    {ENOENT, RMK40_SHOWN_TEXT("SystemReason", "Datei oder Ordner nicht gefunden"), "", ""},
    {ENOTDIR, RMK40_SHOWN_TEXT("SystemReason", "ein Teil des Pfades ist kein Ordner"), "", ""},
    {EISDIR, RMK40_SHOWN_TEXT("SystemReason", "ist ein Ordner"), "", ""},
    {EIO, RMK40_SHOWN_TEXT("SystemReason", "Ein-/Ausgabefehler des Datenträgers"), "", ""},
    {EMFILE, RMK40_SHOWN_TEXT("SystemReason", "zu viele offene Dateien"), "", ""},
    {ENAMETOOLONG, RMK40_SHOWN_TEXT("SystemReason", "Dateiname zu lang"), "", ""},
    {EFBIG, RMK40_SHOWN_TEXT("SystemReason", "Datei zu groß"), "", ""},
    {ETXTBSY, RMK40_SHOWN_TEXT("SystemReason", "Datei wird gerade benutzt"), "", ""},
    {EBUSY, RMK40_SHOWN_TEXT("SystemReason", "Gerät belegt"), kPortHeld, ""},
    {EWOULDBLOCK, RMK40_SHOWN_TEXT("SystemReason", "Gerät belegt"), kPortHeld, ""},
    {ENOTTY, RMK40_SHOWN_TEXT("SystemReason", "Keine serielle Schnittstelle"), "", ""},
    {EINVAL, nullptr, "", RMK40_SHOWN_TEXT("SystemReason", "nut://[Benutzer@]Host[:Port]/Schrank")},
};

const Reason* Known(int error)
{
    for (const Reason& reason : kReasons)
        if (reason.Error == error)
            return &reason;
    return nullptr;
}

}  // namespace

std::string SystemReasonText(int error)
{
    const Reason* known = Known(error);
    return known && known->Text ? known->Text : std::strerror(error);
}

std::string SystemPortHint(int error, PortKind port)
{
    const Reason* known = Known(error);
    return !known ? "" : port == PortKind::Service ? known->ServiceHint : known->PortHint;
}

}  // namespace rmk40
