/*
 * Compares every alarm source's position with 'X' without looking for a terminator, so marks
 * behind one still count.
 */
#include "app/setup/AlarmStatusMarks.h"

namespace rmk40 {

AbsentInputs AbsentInputsOf(const char* status) noexcept
{
    AbsentInputs absent {};
    if (status == nullptr)
        return absent;
    for (int position = 0; position < AlarmSourceCount; ++position)
        absent[position] = status[position] == 'X';
    return absent;
}

}  // namespace rmk40
