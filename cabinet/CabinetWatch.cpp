#include "cabinet/CabinetWatch.h"

namespace rmk40::cabinet {

CabinetWatch::CabinetWatch(Device& device, int portIndex, Clock clock, Probe probe)
    : device_(device),
      clock_(std::move(clock)),
      probe_([probe = std::move(probe), portIndex] { return probe(portIndex); }),
      watched_(device, portIndex)
{
}

CabinetWatch::CabinetWatch(Device& device, std::string port, Clock clock, PortNameProbe probe)
    : device_(device),
      clock_(std::move(clock)),
      probe_([probe = std::move(probe), port] { return probe(port); }),
      watched_(device, port)
{
}

// A failed initialisation against a silent device leaves the port open and
// locked: let it go before the probe looks, or the probe would find the
// port held by this very process.
ConnectProblem CabinetWatch::Problem()
{
    device_.Close();
    return {probe_()};
}

std::optional<ConnectProblem> CabinetWatch::Connect()
{
    connectTried_ = true;
    if (!watched_.Connect(clock_()))
        return Problem();
    identity_ = ReadCabinetIdentity(device_);
    return std::nullopt;
}

// A service starts polling at once: its first tick is the first connect.
WatchOutcome CabinetWatch::FirstConnect(const WatchedDevice::AfterReinitialise& afterConnect)
{
    WatchOutcome outcome;
    outcome.Reinitialising = true;
    outcome.Problem = Connect();
    if (outcome.Problem)
        return outcome;
    if (afterConnect)
        afterConnect();
    outcome = Tick();
    outcome.Reinitialising = true;
    outcome.Identity = identity_;
    outcome.Connection = AnswerChange::Regained;  // one unanswered poll loses nothing yet
    return outcome;
}

WatchOutcome CabinetWatch::Tick(const WatchedDevice::AfterReinitialise& afterReinitialise)
{
    if (!connectTried_)
        return FirstConnect(afterReinitialise);
    const bool wasAnswering = watched_.Answering();
    WatchOutcome outcome;
    WatchedTick tick = watched_.Tick(clock_(), [&] {
        identity_ = ReadCabinetIdentity(device_);
        outcome.Identity = identity_;
        if (afterReinitialise)
            afterReinitialise();
    });
    outcome.Connection = tick.Change;
    outcome.Reinitialising = tick.Reinitialising;
    outcome.Polled = wasAnswering || tick.Change == AnswerChange::Regained;
    if (tick.Reinitialising && tick.Change != AnswerChange::Regained)
        outcome.Problem = Problem();
    if (tick.Answered) {
        Evaluate(*tick.Answered, outcome);
        outcome.Answered = std::move(tick.Answered);
    }
    return outcome;
}

void CabinetWatch::Evaluate(const Snapshot& answered, WatchOutcome& outcome)
{
    outcome.Alarms = tracker_.Track(answered.Status);
    for (const AlarmEvent& event : outcome.Alarms.Events) {
        // A standing alarm has had its reaction at its begin; without this skip, a change at any
        // other position would start its program again.
        if (event.What == AlarmEvent::Kind::Stands)
            continue;
        const bool begins = event.What == AlarmEvent::Kind::Begins;
        // Rows are not unique by source: two enabled rows for one source both become due, in row
        // order.
        for (const Reaction& row : reactions_)
            if (row.Source == event.Source && row.Enabled && row.HasProgram() && (begins || row.AtEndToo))
                outcome.Reactions.push_back({event.Source, row.CommandLine, row.Arguments, event.What});
    }
    outcome.Outputs = ChangedOutputs(answered.Outputs);
    outcome.RecordingDue = recording_.RecordsWithPollingCycle();
}

std::vector<OutputChange> CabinetWatch::ChangedOutputs(const OutputStates& now)
{
    std::vector<OutputChange> changes;
    // Compares one output, picked by member pointer, with its state at the last evaluated tick.
    const auto compare = [&](Output which, bool OutputStates::*state) {
        if (now.*state != lastOutputs_.*state)
            changes.push_back({which, now.*state});
    };
    compare(Output::Fan, &OutputStates::Fan);
    compare(Output::SecurityAlarm, &OutputStates::SecurityAlarm);
    compare(Output::Digital1, &OutputStates::Digital1);
    // Stored after the comparisons, and only on answered ticks, so a switch during an outage is
    // still reported once.
    lastOutputs_ = now;
    return changes;
}

CabinetWatch::Time SteadyNow()
{
    return std::chrono::duration_cast<CabinetWatch::Time>(std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace rmk40::cabinet
