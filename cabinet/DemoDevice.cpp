#include "cabinet/DemoDevice.h"

#include <random>

namespace rmk40 {

namespace {

int RandomDraw(int choices)
{
    static std::minstd_rand engine {std::random_device {}()};
    return std::uniform_int_distribution<int>(0, choices - 1)(engine);
}

}  // namespace

DemoDevice::DemoDevice(std::int32_t& cycle, Draw draw) : cycle_(cycle), draw_(draw ? std::move(draw) : Draw(RandomDraw))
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

AlarmStatus DemoDevice::ReadAlarmStatus()
{
    return {};
}

Answer<int> DemoDevice::Temperature()
{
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
    return output == Output::Fan ? fanRunning_ : Forced(output);
}

Answer<int> DemoDevice::ReadThreshold(Threshold)
{
    return NoAnswer;
}

Answer<int> DemoDevice::SetThreshold(Threshold, int)
{
    return NoAnswer;
}

bool DemoDevice::ToggleOutput(Output output)
{
    bool& forced = Forced(output);
    forced = !forced;
    if (output == Output::Fan)
        cycle_ = forced ? 40 : 20;
    return forced;
}

Answer<std::string> DemoDevice::ReadName(NamedInput)
{
    return NoAnswer;
}

Answer<std::string> DemoDevice::WriteName(NamedInput, std::string_view)
{
    return NoAnswer;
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

Snapshot DemoDevice::Poll()
{
    Snapshot snapshot;
    if (cycle_ > 20) {
        snapshot.Temperature = Temperature();
        if (cycle_ == 40)
            fanRunning_ = true;
        if (!fanForced_)
            --cycle_;
    }
    // Tested anew: the tick that falls from 21 to 20 measures twice.
    if (cycle_ <= 20) {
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
