// The system's reasons in German, for the file messages and the port dialog
// alike.

#include "cabinet/SystemReason.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace rmk40 {
namespace {

TEST(SystemReason, TheErrorsOfFilesAndPortsInGerman)
{
    // The umlauts are spelled as UTF-8 bytes, \xc3\xa4 for ä and \xc3\xbc for ü. EWOULDBLOCK
    // shares the text of EBUSY, since it is what a port locked by another program reports.
    const struct {
        int error;
        const char* text;
    } cases[] = {
        {ENOSPC, "kein Speicherplatz mehr auf dem Datentr\xc3\xa4ger"},
        {EROFS, "Datentr\xc3\xa4ger ist schreibgesch\xc3\xbctzt"},
        {ENOENT, "Datei oder Ordner nicht gefunden"},
        {EACCES, "Keine Berechtigung"},
        {EPERM, "Vorgang nicht erlaubt"},
        {EBUSY, "Ger\xc3\xa4t belegt"},
        {EWOULDBLOCK, "Ger\xc3\xa4t belegt"},
        {ENOTTY, "Keine serielle Schnittstelle"},
        {EISDIR, "ist ein Ordner"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemReasonText(c.error), c.text) << c.error;
}

TEST(SystemReason, AnErrorWithoutGermanTextKeepsTheSystemsOwn)
{
    // EXDEV stands for any error outside the table; strerror is asked at run time because its
    // wording depends on system and locale.
    EXPECT_EQ(SystemReasonText(EXDEV), std::strerror(EXDEV));
}

}  // namespace
}  // namespace rmk40
