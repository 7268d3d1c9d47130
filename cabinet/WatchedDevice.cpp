/*
 * Runs one polling tick at a time and lets the watch decide whether to poll or to try the port
 * again. Connect and every due retry end in Open, which tells the watch whether the device opened.
 * Poll results reach the watch through tickEnded, so both kinds of outcome feed the same back-off.
 */
#include "cabinet/WatchedDevice.h"

#include "cabinet/ComPortName.h"

#include <algorithm>

namespace rmk40::cabinet {

TickOutcome OutcomeOf(const Snapshot& snapshot)
{
    // Presence counts, not the value: a threshold of 0 is still an answer.
    const auto answered = [](const Answer<int>& field) { return field.has_value(); };
    const bool any = snapshot.StatusAnswered() || snapshot.Temperature || snapshot.Humidity
        || std::any_of(snapshot.Thresholds.begin(), snapshot.Thresholds.end(), answered)
        || std::any_of(snapshot.Phases.begin(), snapshot.Phases.end(), answered);
    return any ? TickOutcome::Answered : TickOutcome::Unanswered;
}

// portIndex_ is declared before port_, so the name is parsed before std::move takes it out of the
// parameter.
WatchedDevice::WatchedDevice(Device& device, std::string port)
    : device_(device), portIndex_(ComPortIndex(port).value_or(-1)), port_(std::move(port))
{
}

bool WatchedDevice::Connect(Time now)
{
    return Open(now);
}

// A failed initialisation may leave the port open (a silent device): close it
// every time, or the next attempt could not take the port again.
bool WatchedDevice::Reinitialise(Time now)
{
    device_.Close();
    return Open(now);
}

bool WatchedDevice::Open(Time now)
{
    open_ = port_.empty() ? device_.Open(portIndex_) : device_.OpenPort(port_);
    lastTickAnswered_ = open_;
    watch_.reinitialised(open_, now);
    return open_;
}

WatchedTick WatchedDevice::Tick(Time now, const AfterReinitialise& afterReinitialise)
{
    WatchedTick tick;
    if (!watch_.answering()) {
        if (!watch_.reinitialiseDue(now))
            return tick;
        tick.Reinitialising = true;
        if (!Reinitialise(now))
            return tick;
        // A successful retry goes on to the poll below, so one tick can report Regained and carry
        // answers as well.
        tick.Change = AnswerChange::Regained;
        if (afterReinitialise)
            afterReinitialise();
    }
    Snapshot snapshot = device_.Poll();
    const TickOutcome outcome = OutcomeOf(snapshot);
    lastTickAnswered_ = outcome == TickOutcome::Answered;
    if (lastTickAnswered_)
        tick.Answered = std::move(snapshot);
    // Lost replaces a Regained set earlier in the same tick.
    if (watch_.tickEnded(outcome, now) == AnswerChange::Lost)
        tick.Change = AnswerChange::Lost;
    return tick;
}

void WatchedDevice::Close()
{
    device_.Close();
    open_ = false;
    lastTickAnswered_ = false;
}

}  // namespace rmk40::cabinet
