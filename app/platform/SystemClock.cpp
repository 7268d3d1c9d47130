/*
 * Reads the current date and time afresh on each call.
 */
#include "app/platform/SystemClock.h"

namespace rmk40 {

QDateTime SystemClock::Now() const
{
    return QDateTime::currentDateTime();
}

}  // namespace rmk40
