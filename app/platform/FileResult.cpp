#include "app/platform/FileResult.h"

#include <cerrno>
#include <cstring>

namespace rmk40 {
namespace {

struct Reason {
    int Error;
    const char* Text;
};

// The reasons a file operation of the program meets in the field.
constexpr Reason kReasons[] = {
    {ENOSPC, "kein Speicherplatz mehr auf dem Datenträger"},
    {EDQUOT, "Speicherkontingent des Benutzers erschöpft"},
    {EACCES, "Zugriff verweigert"},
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
    {EBUSY, "Gerät oder Datei belegt"},
};

}  // namespace

FileResult FileResult::Failure(const std::string& text, int systemError)
{
    FileResult result;
    result.failed_ = true;
    result.systemError_ = systemError;
    result.text_ = systemError != 0 ? text + ": " + SystemReasonText(systemError) : text;
    return result;
}

std::string SystemReasonText(int error)
{
    for (const Reason& reason : kReasons)
        if (reason.Error == error)
            return reason.Text;
    return std::strerror(error);
}

}  // namespace rmk40
