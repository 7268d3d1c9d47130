#pragma once
// The demonstration mode's cabinet: no port, simulated values. It alternates
// between a warm phase with the fan on (26 to 27 °C) and a cool phase with
// the fan off (23 to 24 °C), counted down by DemoCycle from 40; a full cycle
// takes 39 ticks. While the fan is forced on it rests in the warm phase.

#include "cabinet/Device.h"

#include <cstdint>
#include <functional>

namespace rmk40 {

class DemoDevice final : public Device {
public:
    // Draw(n) is uniform in 0..n-1.
    using Draw = std::function<int(int choices)>;

    // cycle: the demonstration counter, owned by the caller (40 at program
    // start, not reset by a new start-up).
    explicit DemoDevice(std::int32_t& cycle, Draw draw = {});

    bool Open(int portIndex) override;
    void Close() override;

    Answer<std::string> Identity(IdentityField field) override;
    AlarmStatus ReadAlarmStatus() override;
    Answer<int> Temperature() override;
    Answer<int> Humidity() override;
    Answer<int> Phase(int phaseIndex) override;
    bool OutputOn(Output output) override;

    Answer<int> ReadThreshold(Threshold which) override;
    Answer<int> SetThreshold(Threshold which, int index) override;
    // Forcing the fan on sets the counter to 40, back to automatic to 20.
    bool ToggleOutput(Output output) override;

    Answer<std::string> ReadName(NamedInput input) override;
    Answer<std::string> WriteName(NamedInput input, std::string_view name) override;

    // One demonstration tick: moves the counter; no status, no thresholds.
    Snapshot Poll() override;

private:
    bool& Forced(Output output);

    std::int32_t& cycle_;
    Draw draw_;
    bool fanRunning_ = false;
    bool fanForced_ = false;
    bool securityForced_ = false;
    bool digitalForced_ = false;
};

}  // namespace rmk40
