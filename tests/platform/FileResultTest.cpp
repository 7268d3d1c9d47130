// The result of a file operation: the operator's text with the system's
// reason in German.

#include "app/platform/FileResult.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace rmk40 {
namespace {

// A result built without arguments is the success: it converts to true and has an empty text.
TEST(FileResultTest, SuccessCarriesNoText)
{
    const FileResult result;
    EXPECT_TRUE(result);
    EXPECT_EQ(result.Text(), "");
}

// The text is the message, a colon and the system's reason. With error 0 there is no reason to add
// and the message stands alone, but the result is a failure all the same, so callers cannot tell
// success by SystemError() being 0.
TEST(FileResultTest, FailureAddsTheSystemsReasonInGerman)
{
    struct Case {
        int Error;
        const char* Text;
    };
    for (const Case& c : {Case {ENOSPC,
                                "Kann nicht nach /srv/RMK40.INI schreiben: kein Speicherplatz mehr auf dem "
                                "Datentr\xc3\xa4ger"},
                          Case {EACCES, "Kann nicht nach /srv/RMK40.INI schreiben: Keine Berechtigung"},
                          Case {EROFS,
                                "Kann nicht nach /srv/RMK40.INI schreiben: Datentr\xc3\xa4ger ist "
                                "schreibgesch\xc3\xbctzt"},
                          Case {0, "Kann nicht nach /srv/RMK40.INI schreiben"}}) {
        const FileResult result = FileResult::Failure("Kann nicht nach /srv/RMK40.INI schreiben", c.Error);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.Text(), c.Text);
        EXPECT_EQ(result.SystemError(), c.Error);
    }
}

TEST(FileResultTest, AFileNotWrittenOrNotOpenedIsNamedWithItsPath)
{
    struct Case {
        FileResult Result;
        const char* Text;
    };
    // The path with %1 must come out unchanged, as a placeholder filled in after the path would
    // replace part of it. The last text is split before "ffnen" because f is a hex digit and would
    // otherwise be read as part of the escape \xb6.
    const Case cases[] = {
        {FileResult::CannotWrite("/srv/RMK40.INI", ENOSPC),
         "Kann nicht nach /srv/RMK40.INI schreiben: kein Speicherplatz mehr auf dem Datentr\xc3\xa4ger"},
        {FileResult::CannotWrite("/srv/100%1.png"), "Kann nicht nach /srv/100%1.png schreiben"},
        {FileResult::CannotOpen("/srv/RMK40ERR.LOG", ENOENT),
         "Kann Datei /srv/RMK40ERR.LOG nicht \xc3\xb6"
         "ffnen: Datei oder Ordner nicht gefunden"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.Result);
        EXPECT_EQ(c.Result.Text(), c.Text);
    }
}

}  // namespace
}  // namespace rmk40
