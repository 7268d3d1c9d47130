#pragma once
// One answer to the alarm status query, copied out of the library at once.

#include "cabinet/AlarmSources.h"
#include "cabinet/Answer.h"

#include <array>
#include <string>
#include <string_view>

namespace rmk40 {

// The library's 32-byte status buffer. Positions are read at their fixed
// places whatever the length of the text in it: after a query the device did
// not answer, position 0 holds the terminator and the others keep the
// previous marks.
using StatusMarks = std::array<char, 32>;

struct AlarmStatus {
    Answer<std::string> Text;  // the status text; NoAnswer for an empty text
    StatusMarks Marks {};

    // Copies the buffer as the library returned it (nullptr: all zero).
    static AlarmStatus FromBuffer(const char* buffer);
    // A status of just this text, zeros after it (cut to 31 characters).
    static AlarmStatus FromText(std::string_view text);

    char At(int position) const { return Marks.at(static_cast<std::size_t>(position)); }
    bool Alarm(int position) const { return At(position) == '1'; }
    // "X": the device does not have this input.
    bool Absent(int position) const { return At(position) == 'X'; }
    bool PhaseAbsent(int phaseIndex) const { return Absent(2 + phaseIndex); }
    // "0": the input is in use and not in alarm.
    bool Clear(int position) const { return At(position) == '0'; }

    // The alarm state of a source by its mark: NoAnswer for an input not in
    // use, an alarm only for "1".
    Answer<bool> AlarmOf(const AlarmSource& source) const;
    // Only a plain "0" or "1" says the state: NoAnswer for an input not in
    // use and for any other mark (a lost reply's terminator, a garbled text).
    Answer<bool> MarkedAlarmOf(const AlarmSource& source) const;
};

// True for a status text the polling can take as news: "0", "1" or "X" at
// each of the 15 positions. Anything else answers no alarm query: the empty
// text of a lost reply, or on a busy line the late reply to an earlier
// request read in its place ("077"), which would end every standing alarm.
inline bool IsAlarmStatus(std::string_view status)
{
    return status.size() == static_cast<std::size_t>(AlarmSourceCount)
        && status.find_first_not_of("01X") == std::string_view::npos;
}

}  // namespace rmk40
