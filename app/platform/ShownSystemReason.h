#pragma once
// The system's reasons (cabinet/SystemReason.h) as the window shows them: in
// the program's language. A reason without a text of the program's, the
// system's own message, is shown as the system gave it.

#include "cabinet/SystemReason.h"

#include <QString>

namespace rmk40 {

QString ShownSystemReason(int error);
// Empty when there is nothing to do.
QString ShownPortHint(int error, PortKind port);

}  // namespace rmk40
