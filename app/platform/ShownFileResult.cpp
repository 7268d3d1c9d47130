/*
 * Builds a failure's text anew from kind, subject and error number, so that each part is
 * translated by itself.
 */
#include "app/platform/ShownFileResult.h"

#include "app/platform/ShownSystemReason.h"

#include <QCoreApplication>

namespace rmk40 {

QString ShownText(const FileResult& result)
{
    if (result)
        return {};
    const QString subject = QString::fromStdString(result.Subject());
    // Other has no sentence with %1, so its subject already is the whole text.
    const QString text = result.What() == FileResult::Kind::Other
        ? subject
        : QCoreApplication::translate("FileResult", FileResult::TextOf(result.What())).arg(subject);
    return result.SystemError() != 0 ? text + QStringLiteral(": ") + ShownSystemReason(result.SystemError()) : text;
}

}  // namespace rmk40
