/*
 * Answers a front end's questions about a cabinet from the variables rmk40d serves for it. One
 * listing is kept for kFresh, so that the questions of a tick share a single round trip; Poll
 * fetches a new one first. Writes go out through the connection, make the listing stale and read
 * their variable back on its own. Names and identity texts are UTF-8 at the service and
 * Windows-1252 for callers. OpenPort must succeed before there are answers, and reason_ keeps the
 * text of the last recorded failure.
 */
#include "cabinet/NutDevice.h"

#include "cabinet/NutNames.h"
#include "cabinet/PortProbe.h"
#include "cabinet/Windows1252.h"

#include <algorithm>
#include <charconv>
#include <thread>
#include <variant>

namespace rmk40 {

namespace {

constexpr std::chrono::milliseconds kReadBackPause {50};

// The whole text must be a number that fits an int: "21" gives 21, while "21.5", " 21" and an
// empty text give no answer.
Answer<int> WholeNumber(const std::string& text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return NoAnswer;
    return value;
}

// The service serves an input's alarm only while the device has the input.
char StatusMark(const cabinet::NutValues& values, const AlarmSource& source)
{
    // Asked first, so that a position without evaluation reads as quiet and not as absent for want
    // of a variable.
    if (!source.Evaluated())
        return '0';
    const auto found = values.find(NutAlarmVariable(source));
    if (found == values.end())
        return 'X';
    return found->second == "1" ? '1' : '0';
}

}  // namespace

bool NutDevice::Open(int portIndex)
{
    const std::string mapped = cabinet::PortDevicePath(portIndex);
    if (!cabinet::IsNutName(mapped)) {
        // Close sets reason_ to "not connected", so it has to come before the reason is written.
        Close();
        reason_ = "COM" + std::to_string(portIndex + 1) + " names no nut:// port";
        return false;
    }
    return OpenPort(mapped);
}

bool NutDevice::OpenPort(const std::string& port)
{
    Close();
    const std::string name = cabinet::NutNameOf(port);
    if (name.empty()) {
        reason_ = port + ": not a nut:// port";
        return false;
    }
    const auto parsed = cabinet::ParseNutPort(name);
    if (const auto* problem = std::get_if<std::string>(&parsed)) {
        reason_ = name + ": " + *problem;
        return false;
    }
    // Connect does not name the cabinet to the service; the first listing does, so an unknown
    // cabinet shows here and fails the opening.
    if (!connection_.Connect(std::get<cabinet::NutAddress>(parsed)) || !Relist()) {
        reason_ = connection_.Failure().Why;
        connection_.Disconnect();
        return false;
    }
    return true;
}

void NutDevice::Close()
{
    connection_.Disconnect();
    values_.reset();
    listedAt_.reset();
    forced_ = {};
    reason_ = "not connected";
}

std::string NutDevice::Reason() const
{
    return reason_;
}

const cabinet::NutValues* NutDevice::Relist()
{
    // Set before the request and kept when it fails: for kFresh the failure is remembered too, and
    // a tick's questions do not each wait for a time-out. The pointer returned is good until the
    // next Relist or Close.
    listedAt_ = Clock::now();
    values_ = connection_.List();
    if (!values_)
        reason_ = connection_.Failure().Why;
    return values_ ? &*values_ : nullptr;
}

const cabinet::NutValues* NutDevice::Values()
{
    if (listedAt_ && Clock::now() - *listedAt_ < kFresh)
        return values_ ? &*values_ : nullptr;
    return Relist();
}

Answer<std::string> NutDevice::Value(const std::string& name)
{
    const cabinet::NutValues* values = Values();
    if (!values)
        return NoAnswer;
    const auto found = values->find(name);
    // A variable missing from a good listing gives no answer but leaves reason_ as it was.
    if (found == values->end())
        return NoAnswer;
    return found->second;
}

Answer<int> NutDevice::Number(const std::string& name)
{
    const Answer<std::string> text = Value(name);
    return text ? WholeNumber(*text) : NoAnswer;
}

// The listing before the write is old now. The service may say a write
// succeeded a moment before it serves the new value (it publishes the
// cabinet's state after its tick): the value is read until it shows, within
// the write's deadline, and then as it is.
Answer<std::string> NutDevice::ReadBack(const std::string& name, const std::string& written)
{
    listedAt_.reset();
    const auto deadline = Clock::now() + cabinet::NutConnection::kWriteDeadline;
    for (;;) {
        Answer<std::string> value = connection_.Get(name);
        if (!value)
            reason_ = connection_.Failure().Why;
        // A value the cabinet altered does not match what was written, so it is returned as it
        // stands once the 5 s are over.
        if (!value || *value == written || Clock::now() >= deadline)
            return value;
        std::this_thread::sleep_for(kReadBackPause);
    }
}

Answer<std::string> NutDevice::Identity(IdentityField field)
{
    const Answer<std::string> text = Value(NutIdentityVariable(field));
    if (!text || text->empty())
        return NoAnswer;
    return Utf8ToWindows1252(*text);
}

// Unanswered, the marks stay as last answered behind a terminator at
// position 0, as the library leaves its buffer.
AlarmStatus NutDevice::ReadAlarmStatus()
{
    const cabinet::NutValues* values = Values();
    if (!values) {
        AlarmStatus unanswered;
        unanswered.Marks = lastMarks_;
        unanswered.Marks[0] = '\0';
        return unanswered;
    }
    std::string text;
    // One mark per source, in the table's order, which makes a mark's place its position in the
    // status.
    for (const AlarmSource& source : AlarmSources)
        text += StatusMark(*values, source);
    AlarmStatus status = AlarmStatus::FromText(text);
    // Kept for the next unanswered query, which shows these marks again.
    lastMarks_ = status.Marks;
    return status;
}

Answer<int> NutDevice::Temperature()
{
    return Number(NutVariableName(NutFrom::Temperature));
}

Answer<int> NutDevice::Humidity()
{
    return Number(NutVariableName(NutFrom::Humidity));
}

Answer<int> NutDevice::Phase(int phaseIndex)
{
    if (phaseIndex < 0 || phaseIndex > 2)
        return NoAnswer;
    return Number(NutPhaseVariable(phaseIndex));
}

bool NutDevice::OutputOn(Output output)
{
    // No answer is unequal to "on", so an unanswered output reads as off.
    return Value(NutOutputVariable(output)) == "on";
}

Answer<int> NutDevice::ReadThreshold(Threshold which)
{
    const Answer<int> value = Number(NutThresholdVariable(which));
    // The service holds the threshold's value, while callers work with its step on the scale.
    return value ? ScaleOf(which).IndexOf(*value) : NoAnswer;
}

Answer<int> NutDevice::SetThreshold(Threshold which, int index)
{
    const ThresholdScale& scale = ScaleOf(which);
    // A negative index is written as step 0. With index -1 the value of step 0 goes out, and if
    // step 0 is read back, -1 is returned below, as the caller asked.
    const int step = std::max(index, 0);
    if (!scale.HasStep(step)) {
        reason_ = "step " + std::to_string(index) + " is not one of the " + std::to_string(scale.StepCount)
            + " steps of the threshold";
        return NoAnswer;
    }
    const std::string variable = NutThresholdVariable(which);
    const std::string value = std::to_string(scale.ValueOf(step));
    if (!connection_.Set(variable, value)) {
        reason_ = connection_.Failure().Why;
        return NoAnswer;
    }
    const Answer<std::string> back = ReadBack(variable, value);
    const Answer<int> taken = back ? WholeNumber(*back) : NoAnswer;
    const Answer<int> takenIndex = taken ? scale.IndexOf(*taken) : NoAnswer;
    if (index < 0 && takenIndex == 0)
        return index;
    return takenIndex;
}

// The device only toggles; the service makes it the wanted state and says
// so in <output>.forced once it knows.
Answer<bool> NutDevice::ToggleOutput(Output output)
{
    const std::string variable = NutOutputVariable(output);
    const std::string forcedVariable = NutForcedVariable(output);
    bool& forced = forced_[static_cast<std::size_t>(output)];
    // The service's word goes before the remembered state, which serves when the variable is not
    // answered.
    if (const Answer<std::string> known = Value(forcedVariable))
        forced = *known == "1";
    const bool wanted = !forced;
    // With "0" known, wanted is true, ".force" is sent, and a "1" read back returns true. A
    // refused command leaves the remembered state alone.
    if (!connection_.Command(variable + (wanted ? ".force" : ".auto"))) {
        reason_ = connection_.Failure().Why;
        return NoAnswer;
    }
    // The wanted state is assumed first and stands if the read-back gets no answer.
    forced = wanted;
    if (const Answer<std::string> back = ReadBack(forcedVariable, wanted ? "1" : "0"))
        forced = *back == "1";
    return forced;
}

Answer<std::string> NutDevice::ReadName(NamedInput input)
{
    const Answer<std::string> name = Value(NutNameVariable(input));
    if (!name || name->empty())
        return NoAnswer;
    return Utf8ToWindows1252(*name);
}

Answer<std::string> NutDevice::WriteName(NamedInput input, std::string_view name)
{
    // An empty name asks for the present one and writes nothing.
    if (name.empty())
        return ReadName(input);
    const std::string variable = NutNameVariable(input);
    const std::string text = Windows1252ToUtf8(name);
    // The names dialog writes every row: one the service holds already
    // costs no write on the cabinet's line.
    if (Value(variable) == text)
        return std::string(name);
    if (!connection_.Set(variable, text)) {
        reason_ = connection_.Failure().Why;
        return NoAnswer;
    }
    const Answer<std::string> back = ReadBack(variable, text);
    if (!back || back->empty())
        return NoAnswer;
    return Utf8ToWindows1252(*back);
}

Snapshot NutDevice::Poll()
{
    // Without this the base's questions could be answered from a listing up to kFresh old.
    Relist();
    return Device::Poll();
}

}  // namespace rmk40
