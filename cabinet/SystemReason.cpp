#include "cabinet/SystemReason.h"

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

constexpr const char* kDialout = "ist der Benutzer in der Gruppe dialout?";
constexpr const char* kPortHeld = "ein anderes Programm hält die Schnittstelle";

// The reasons the program's files and ports meet in the field. EWOULDBLOCK is
// EAGAIN on Linux: a port's lock held by another program.
constexpr Reason kReasons[] = {
    {ENOSPC, "kein Speicherplatz mehr auf dem Datenträger", "", ""},
#ifdef EDQUOT  // not known to Windows
    {EDQUOT, "Speicherkontingent des Benutzers erschöpft", "", ""},
#endif
    {EACCES, "Keine Berechtigung", kDialout,
     "Benutzer und Passwort prüfen (RMK40_NUT_PASSWORD oder ~/.config/rmk40/nut-credentials)"},
    {EPERM, "Vorgang nicht erlaubt", kDialout, ""},
    {EROFS, "Datenträger ist schreibgeschützt", "", ""},
    {ENOENT, "Datei oder Ordner nicht gefunden", "", ""},
    {ENOTDIR, "ein Teil des Pfades ist kein Ordner", "", ""},
    {EISDIR, "ist ein Ordner", "", ""},
    {EIO, "Ein-/Ausgabefehler des Datenträgers", "", ""},
    {EMFILE, "zu viele offene Dateien", "", ""},
    {ENAMETOOLONG, "Dateiname zu lang", "", ""},
    {EFBIG, "Datei zu groß", "", ""},
    {ETXTBSY, "Datei wird gerade benutzt", "", ""},
    {EBUSY, "Gerät belegt", kPortHeld, ""},
    {EWOULDBLOCK, "Gerät belegt", kPortHeld, ""},
    {ENOTTY, "Keine serielle Schnittstelle", "", ""},
    {EINVAL, nullptr, "", "nut://[Benutzer@]Host[:Port]/Schrank"},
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
