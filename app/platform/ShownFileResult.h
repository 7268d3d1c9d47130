#pragma once
// A file operation's failure as the window shows it: its text in the
// program's language, with the system's reason. In German it is the result's
// own text.

#include "app/platform/FileResult.h"

#include <QString>

namespace rmk40 {

QString ShownText(const FileResult& result);

}  // namespace rmk40
