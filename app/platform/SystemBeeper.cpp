/*
 * Forwards each beep to the static QApplication::beep, keeping no state.
 */
#include "app/platform/SystemBeeper.h"

#include <QApplication>

namespace rmk40 {

void SystemBeeper::Beep()
{
    QApplication::beep();
}

}  // namespace rmk40
