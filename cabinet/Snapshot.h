#pragma once
// What one tick of the polling cycle learnt about the cabinet. Every field
// says whether it is a real answer.

#include "cabinet/AlarmStatus.h"
#include "cabinet/Answer.h"
#include "cabinet/ThresholdScale.h"

#include <array>

namespace rmk40 {

enum class Output { Fan, SecurityAlarm, Digital1 };

struct OutputStates {
    // The library reads an unanswered output query as off.
    bool Fan = false;
    bool SecurityAlarm = false;
    bool Digital1 = false;
};

struct Snapshot {
    AlarmStatus Status;
    // The security-alarm output and digital output 1 as read right after the
    // status, and all three outputs as read after that.
    OutputStates OutputsAtStatus;
    OutputStates Outputs;
    // The library gives 0 °C and 0 % for a reading without answer; only the
    // status tells such a tick apart.
    Answer<int> Temperature;
    // The demonstration cabinet's tick that turns from warm to cool measures
    // twice: the warm value, then Temperature.
    Answer<int> EarlierTemperature;
    Answer<int> Humidity;
    // Threshold indices, by Threshold; NoAnswer for the read-back failure 9
    // or a value outside the scale.
    std::array<Answer<int>, 3> Thresholds;
    // Volts; NoAnswer for a phase marked absent, which is not asked.
    std::array<Answer<int>, 3> Phases;

    bool StatusAnswered() const { return Status.Text.has_value(); }
    const Answer<int>& ThresholdOf(Threshold which) const { return Thresholds[static_cast<std::size_t>(which)]; }
};

}  // namespace rmk40
