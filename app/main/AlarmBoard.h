#pragma once
// Where each evaluated position of the AlarmStatusString shows on the board.

#include "app/main/ProgramState.h"

#include <array>
#include <string_view>

namespace rmk40 {

struct AlarmBoardEntry {
    int position;
    const char* led;      // LED in the alarm table
    const char* caption;  // caption label naming the source, or nullptr
};

// In the order the polling cycle evaluates them.
inline constexpr std::array<AlarmBoardEntry, 13> kAlarmBoard {{
    {0, "LEDHum", nullptr},
    {1, "LEDTemp", nullptr},
    {2, "LEDP1", "ATP1"},
    {3, "LEDP2", "ATP2"},
    {4, "LEDP3", "ATP3"},
    {5, "LEDBat1", "ATBat1"},
    {6, "LEDMain1", "ATMain1"},
    {7, "LEDBat2", "ATBat2"},
    {8, "LEDMain2", "ATMain2"},
    {11, "LEDD1", "ATD1"},
    {12, "LEDD2", "ATD2"},
    {13, "LEDD3", "ATD3"},
    {14, "LEDSec", nullptr},
}};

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
