/*
 * Maps alarm sources to the inputs that carry a name, and supplies the parts of Device that rest
 * on its virtual calls alone. NamedInputOf turns a source's kind and number into an enum value,
 * and StatusSourceOf inverts it by searching the catalogue, so both directions come from one
 * mapping. Poll strings the single readings into a snapshot and needs the status first, because it
 * decides which phases are asked for.
 */
#include "cabinet/Device.h"

#include "cabinet/ComPortName.h"

#include <stdexcept>

namespace rmk40 {

Answer<NamedInput> NamedInputOf(const AlarmSource& source)
{
    // Source numbers count from 1: phase 3 gives offset 2 and lands on Phase1 + 2, which is
    // Phase3. The enum must therefore keep the phases, and likewise the digital inputs, in
    // consecutive order.
    const int offset = source.Number - 1;
    switch (source.Kind) {
    case AlarmSourceKind::Phase: return static_cast<NamedInput>(static_cast<int>(NamedInput::Phase1) + offset);
    case AlarmSourceKind::UpsBattery: return offset == 0 ? NamedInput::Ups1Battery : NamedInput::Ups2Battery;
    case AlarmSourceKind::UpsMains: return offset == 0 ? NamedInput::Ups1Mains : NamedInput::Ups2Mains;
    case AlarmSourceKind::DigitalInput: return static_cast<NamedInput>(static_cast<int>(NamedInput::Digital1) + offset);
    case AlarmSourceKind::Security: return NamedInput::Security;
    default: return NoAnswer;
    }
}

const AlarmSource& StatusSourceOf(NamedInput input)
{
    // NamedInputOf has no case that yields Door, so without this line the search would end in the
    // throw.
    if (input == NamedInput::Door)
        return SourceOf(AlarmSourceKind::Security);
    for (const AlarmSource& source : AlarmSources)
        if (NamedInputOf(source) == input)
            return source;
    throw std::out_of_range("no source for the input");
}

bool Device::OpenPort(const std::string& port)
{
    const std::optional<int> index = ComPortIndex(port);
    return index && Open(*index);
}

Snapshot Device::Poll()
{
    Snapshot snapshot;
    snapshot.Status = ReadAlarmStatus();
    // These two outputs are read right behind the status and again below, so the two records can
    // differ if an output switches in between.
    snapshot.OutputsAtStatus.SecurityAlarm = OutputOn(Output::SecurityAlarm);
    snapshot.OutputsAtStatus.Digital1 = OutputOn(Output::Digital1);
    snapshot.Outputs.Fan = OutputOn(Output::Fan);
    snapshot.Outputs.SecurityAlarm = OutputOn(Output::SecurityAlarm);
    snapshot.Outputs.Digital1 = OutputOn(Output::Digital1);
    snapshot.Temperature = Temperature();
    snapshot.Humidity = Humidity();
    for (const Threshold which : {Threshold::Fan, Threshold::TemperatureAlarm, Threshold::HumidityAlarm})
        snapshot.Thresholds[static_cast<std::size_t>(which)] = ReadThreshold(which);
    // An absent phase costs no request and leaves its place in the snapshot untouched.
    for (int phase = 0; phase < 3; ++phase)
        if (!snapshot.Status.PhaseAbsent(phase))
            snapshot.Phases[static_cast<std::size_t>(phase)] = Phase(phase);
    return snapshot;
}

}  // namespace rmk40
