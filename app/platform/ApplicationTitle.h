#pragma once
// The program's title, the caption of its standard error box. It is not the
// application's display name, which Qt would append to every window title.

#include <QCoreApplication>
#include <QString>

namespace rmk40 {

inline QString ApplicationTitle()
{
    return QCoreApplication::translate("ApplicationTitle", "RMK40 - Serielle Steuerung");
}

}  // namespace rmk40
