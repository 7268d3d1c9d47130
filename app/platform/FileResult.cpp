/*
 * Builds failed results for file operations. The public makers differ only in the kind they pass
 * to Made, which keeps kind, subject and error code beside the finished text.
 */
#include "app/platform/FileResult.h"

#include "cabinet/ShownText.h"
#include "cabinet/SystemReason.h"

namespace rmk40 {

FileResult FileResult::Failure(const std::string& text, int systemError)
{
    return Made(Kind::Other, text, systemError);
}

FileResult FileResult::CannotWrite(const std::string& path, int systemError)
{
    return Made(Kind::CannotWrite, path, systemError);
}

FileResult FileResult::CannotOpen(const std::string& path, int systemError)
{
    return Made(Kind::CannotOpen, path, systemError);
}

const char* FileResult::TextOf(Kind kind)
{
    switch (kind) {
    case Kind::CannotWrite: return RMK40_SHOWN_TEXT("FileResult", "Kann nicht nach %1 schreiben");
    case Kind::CannotOpen: return RMK40_SHOWN_TEXT("FileResult", "Kann Datei %1 nicht öffnen");
    case Kind::Other: break;
    }
    // Free text passes through unchanged.
    return "%1";
}

FileResult FileResult::Made(Kind kind, const std::string& subject, int systemError)
{
    FileResult result;
    result.failed_ = true;
    result.kind_ = kind;
    result.subject_ = subject;
    result.systemError_ = systemError;
    std::string text = TextOf(kind);
    // Each template must contain %1, or replace would throw.
    text.replace(text.find("%1"), 2, subject);
    // Code 0 means no system reason is known, so neither colon nor reason follows the text.
    result.text_ = systemError != 0 ? text + ": " + SystemReasonText(systemError) : text;
    return result;
}

}  // namespace rmk40
