/*
 * Copies a 32-byte status buffer into a value and reads a source's alarm from the mark at its
 * position; plain text takes the same path through FromBuffer.
 */
#include "cabinet/AlarmStatus.h"

#include <cstring>

namespace rmk40 {

AlarmStatus AlarmStatus::FromBuffer(const char* buffer)
{
    AlarmStatus status;
    if (buffer == nullptr)
        return status;
    std::memcpy(status.Marks.data(), buffer, status.Marks.size());
    // Ends the text even when the buffer holds no terminator.
    status.Marks.back() = '\0';
    if (status.Marks[0] != '\0')
        status.Text = std::string(status.Marks.data());
    return status;
}

AlarmStatus AlarmStatus::FromText(std::string_view text)
{
    StatusMarks marks {};
    text.copy(marks.data(), marks.size() - 1);
    return FromBuffer(marks.data());
}

// A terminator or garbled mark gives false here, but NoAnswer from MarkedAlarmOf.
Answer<bool> AlarmStatus::AlarmOf(const AlarmSource& source) const
{
    if (Absent(source.Position))
        return NoAnswer;
    return Alarm(source.Position);
}

Answer<bool> AlarmStatus::MarkedAlarmOf(const AlarmSource& source) const
{
    if (Alarm(source.Position) || Clear(source.Position))
        return Alarm(source.Position);
    return NoAnswer;
}

}  // namespace rmk40
