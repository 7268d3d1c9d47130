#include "cabinet/DemoDevice.h"

#include <random>

namespace rmk40 {

namespace {

int RandomDraw(int choices)
{
    // Seeded once, at the first draw, and shared by every device that uses the default draw.
    static std::minstd_rand engine {std::random_device {}()};
    // The distribution includes both ends, hence choices - 1.
    return std::uniform_int_distribution<int>(0, choices - 1)(engine);
}

}  // namespace

DemoDevice::DemoDevice(std::int32_t& cycle, Draw draw)
    : cycle_(cycle), names_(ownNames_), draw_(draw ? std::move(draw) : Draw(RandomDraw))
{
    // Points each step at the device's own storage, so the threshold methods need not know which
    // constructor ran.
    for (std::size_t i = 0; i < steps_.size(); ++i)
        steps_[i] = &ownSteps_[i];
}

DemoDevice::DemoDevice(std::int32_t& cycle, Names& names, Steps steps, Draw draw)
    : cycle_(cycle), names_(names), steps_(steps), draw_(draw ? std::move(draw) : Draw(RandomDraw))
{
}

bool DemoDevice::Open(int)
{
    return true;
}

void DemoDevice::Close()
{
}

Answer<std::string> DemoDevice::Identity(IdentityField)
{
    return NoAnswer;
}

// Asked by the start-up's board and the dialogs; the ticks bring no status,
// so the board's lamps keep their start-up states.
AlarmStatus DemoDevice::ReadAlarmStatus()
{
    std::string marks(static_cast<std::size_t>(AlarmSourceCount), '0');
    marks[static_cast<std::size_t>(SourceOf(AlarmSourceKind::Phase, 3).Position)] = 'X';
    return AlarmStatus::FromText(marks);
}

Answer<int> DemoDevice::Temperature()
{
    // draw_(2) gives 0 or 1, so the warm phase reads 26 or 27 and the cool phase 24 or 23.
    return cycle_ > 20 ? 26 + draw_(2) : 24 - draw_(2);
}

Answer<int> DemoDevice::Humidity()
{
    return 34 + draw_(3);
}

// Phase 3 is not simulated.
Answer<int> DemoDevice::Phase(int phaseIndex)
{
    switch (phaseIndex) {
    case 0: return 216 + draw_(3);
    case 1: return 220 + draw_(3);
    default: return NoAnswer;
    }
}

bool DemoDevice::OutputOn(Output output)
{
    // The fan reports whether it runs, not whether it is forced, so a toggle shows here only after
    // the next Poll; the other outputs have no state but the forced one.
    return output == Output::Fan ? fanRunning_ : Forced(output);
}

Answer<int> DemoDevice::ReadThreshold(Threshold which)
{
    return *steps_.at(static_cast<std::size_t>(which));
}

Answer<int> DemoDevice::SetThreshold(Threshold which, int index)
{
    *steps_.at(static_cast<std::size_t>(which)) = index;
    return index;
}

Answer<bool> DemoDevice::ToggleOutput(Output output)
{
    bool& forced = Forced(output);
    forced = !forced;
    if (output == Output::Fan)
        cycle_ = forced ? 40 : 20;
    return forced;
}

DemoDevice::Name* DemoDevice::Kept(NamedInput input)
{
    const int slot = StatusSourceOf(input).NameSlot;
    // A negative slot marks an input whose name is not kept; callers must check for nullptr.
    return slot < 0 ? nullptr : &names_.at(static_cast<std::size_t>(slot));
}

Answer<std::string> DemoDevice::ReadName(NamedInput input)
{
    const Name* kept = Kept(input);
    if (kept == nullptr)
        return NoAnswer;
    return std::string(kept->data());
}

Answer<std::string> DemoDevice::WriteName(NamedInput input, std::string_view name)
{
    Name* kept = Kept(input);
    if (kept == nullptr)
        return std::string(name);
    // Clearing first removes the tail of a longer old name and leaves the last byte zero, as at
    // most 31 bytes are copied.
    kept->fill('\0');
    name.substr(0, kept->size() - 1).copy(kept->data(), kept->size() - 1);
    return std::string(kept->data());
}

bool& DemoDevice::Forced(Output output)
{
    switch (output) {
    case Output::Fan: return fanForced_;
    case Output::SecurityAlarm: return securityForced_;
    case Output::Digital1: break;
    }
    return digitalForced_;
}

// Advances the counter and fills the snapshot from the state it leaves. From 40, twenty ticks run
// warm; the one entered at 21 also passes through 20, stops the fan and leaves 19. Nineteen cool
// ticks follow, and the one entered at 1 reaches 0 and wraps to 40.
Snapshot DemoDevice::Poll()
{
    Snapshot snapshot;
    if (cycle_ > 20) {
        snapshot.Temperature = Temperature();
        if (cycle_ == 40)
            fanRunning_ = true;
        // Forcing has set the counter to 40, and without the decrement it rests there with the fan
        // running.
        if (!fanForced_)
            --cycle_;
    }
    // Tested anew: the tick that falls from 21 to 20 measures twice.
    if (cycle_ <= 20) {
        // On the tick that crosses over, this keeps the warm reading before the cool one replaces
        // it; on other cool ticks nothing has been measured yet.
        snapshot.EarlierTemperature = snapshot.Temperature;
        snapshot.Temperature = Temperature();
        if (cycle_ == 20)
            fanRunning_ = false;
        --cycle_;
    }
    if (cycle_ == 0)
        cycle_ = 40;
    snapshot.Outputs = {fanRunning_, securityForced_, digitalForced_};
    snapshot.OutputsAtStatus = snapshot.Outputs;
    snapshot.Humidity = Humidity();
    for (int phase = 0; phase < 3; ++phase)
        snapshot.Phases[static_cast<std::size_t>(phase)] = Phase(phase);
    return snapshot;
}

}  // namespace rmk40
