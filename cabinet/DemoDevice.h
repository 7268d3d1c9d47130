#pragma once
// The demonstration mode's cabinet: no port, simulated values. It alternates
// between a warm phase with the fan on (26 to 27 °C) and a cool phase with
// the fan off (23 to 24 °C), counted down by DemoCycle from 40; a full cycle
// takes 39 ticks. While the fan is forced on it rests in the warm phase.
//
// It keeps what the operator sets for it: the threshold steps, as given, and
// the names of the ten inputs with a name slot (at most 31 bytes each); the
// security and door contacts' names are taken and not kept. Its inputs are
// all present but phase 3, which it does not simulate.

#include "cabinet/Device.h"

#include <array>
#include <cstdint>
#include <functional>

namespace rmk40 {

class DemoDevice final : public Device {
public:
    // Draw(n) is uniform in 0..n-1.
    using Draw = std::function<int(int choices)>;
    // One name a slot: zero-terminated Windows-1252 text.
    using Name = std::array<char, 32>;
    using Names = std::array<Name, NameSlotCount>;
    // Where each threshold's step is kept, by Threshold.
    using Steps = std::array<std::int32_t*, 3>;

    // cycle: the demonstration counter, owned by the caller (40 at program
    // start, not reset by a new start-up). Keeps names and steps itself; no
    // step is set at first (−1).
    explicit DemoDevice(std::int32_t& cycle, Draw draw = {});
    // Keeps its names and steps where the program keeps them (the name cache
    // and the stored steps), which must outlive the device: the program's
    // settings are the demonstration's cabinet.
    DemoDevice(std::int32_t& cycle, Names& names, Steps steps, Draw draw = {});

    bool DemoMode() const override { return true; }
    int NameLimit() const override { return static_cast<int>(std::tuple_size_v<Name>) - 1; }

    bool Open(int portIndex) override;
    void Close() override;

    Answer<std::string> Identity(IdentityField field) override;
    AlarmStatus ReadAlarmStatus() override;
    Answer<int> Temperature() override;
    Answer<int> Humidity() override;
    Answer<int> Phase(int phaseIndex) override;
    bool OutputOn(Output output) override;

    // The kept step, also one outside the scale.
    Answer<int> ReadThreshold(Threshold which) override;
    // Keeps the index as given and answers it.
    Answer<int> SetThreshold(Threshold which, int index) override;
    // Forcing the fan on sets the counter to 40, back to automatic to 20.
    Answer<bool> ToggleOutput(Output output) override;

    // The kept name; none for the two contacts.
    Answer<std::string> ReadName(NamedInput input) override;
    // Keeps the name cut to NameLimit(), an empty one too, and answers what
    // it kept; a contact's name is answered as given.
    Answer<std::string> WriteName(NamedInput input, std::string_view name) override;

    // One demonstration tick: moves the counter; no status, no thresholds.
    Snapshot Poll() override;

private:
    bool& Forced(Output output);
    Name* Kept(NamedInput input);

    std::int32_t& cycle_;
    Names ownNames_ {};
    Names& names_;
    std::array<std::int32_t, 3> ownSteps_ {-1, -1, -1};
    Steps steps_ {};
    Draw draw_;
    bool fanRunning_ = false;
    bool fanForced_ = false;
    bool securityForced_ = false;
    bool digitalForced_ = false;
};

}  // namespace rmk40
