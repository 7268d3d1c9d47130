/*
 * Builds the failed outcome, adding a colon and the system's reason only when the error number is
 * not 0.
 */
#include "app/platform/FileResult.h"

#include "cabinet/SystemReason.h"

namespace rmk40 {

FileResult FileResult::Failure(const std::string& text, int systemError)
{
    FileResult result;
    result.failed_ = true;
    result.systemError_ = systemError;
    result.text_ = systemError != 0 ? text + ": " + SystemReasonText(systemError) : text;
    return result;
}

}  // namespace rmk40
