#include "cabinet/SystemReason.h"

#include <cerrno>
#include <cstring>

namespace rmk40 {
namespace {

struct Reason {
    int Error;
    const char* Text;
};

// The reasons the program's files and ports meet in the field. EWOULDBLOCK is
// EAGAIN on Linux: a port's lock held by another program.
constexpr Reason kReasons[] = {
    {ENOSPC, "kein Speicherplatz mehr auf dem Datenträger"},
    {EDQUOT, "Speicherkontingent des Benutzers erschöpft"},
    {EACCES, "Keine Berechtigung"},
    {EPERM, "Vorgang nicht erlaubt"},
    {EROFS, "Datenträger ist schreibgeschützt"},
    {ENOENT, "Datei oder Ordner nicht gefunden"},
    {ENOTDIR, "ein Teil des Pfades ist kein Ordner"},
    {EISDIR, "ist ein Ordner"},
    {EIO, "Ein-/Ausgabefehler des Datenträgers"},
    {EMFILE, "zu viele offene Dateien"},
    {ENAMETOOLONG, "Dateiname zu lang"},
    {EFBIG, "Datei zu groß"},
    {ETXTBSY, "Datei wird gerade benutzt"},
    {EBUSY, "Gerät belegt"},
    {EWOULDBLOCK, "Gerät belegt"},
    {ENOTTY, "Keine serielle Schnittstelle"},
};

}  // namespace

std::string SystemReasonText(int error)
{
    for (const Reason& reason : kReasons)
        if (reason.Error == error)
            return reason.Text;
    return std::strerror(error);
}

}  // namespace rmk40
