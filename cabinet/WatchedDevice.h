#pragma once
// A Device polled under the not-answering rule of AnswerWatch: while the
// cabinet answers, each tick polls it; while it does not, a tick closes the
// port and initialises it again on the same port index, with the watch's
// back-off. Every front end drives its cabinet through one of these, so they
// all judge silence alike. Plain C++ on a time the caller passes in.
//
// A tick's snapshot is handed out only when the tick was answered; a tick
// without any answer hands out none, also within the rule's grace, so the
// library's no-answer results never reach a display, a log or a file.
//
// A port that is gone fails every request at once. The library's handle
// says so (RMK40_HUNG_UP), but Device does not pass that on, so a gone port
// is lost after two quick ticks like any silent device; AnswerWatch takes a
// gone port at once when it is told.

#include "cabinet/AnswerWatch.h"
#include "cabinet/Device.h"

#include <functional>
#include <optional>
#include <string>

namespace rmk40::cabinet {

// Whether a tick got any answer: the status, a threshold, a reading or a
// phase.
TickOutcome OutcomeOf(const Snapshot& snapshot);

struct WatchedTick {
    // The tick's answers; none when the tick was not answered.
    std::optional<rmk40::Snapshot> Answered;
    AnswerChange Change = AnswerChange::None;
    // A re-initialisation was attempted on this tick (a silent port costs
    // about half a second).
    bool Reinitialising = false;
};

class WatchedDevice {
public:
    using Time = AnswerWatch::Time;
    // Runs right after a successful re-initialisation, before the tick's
    // poll: the place to read names, identity and the like again.
    using AfterReinitialise = std::function<void()>;

    // device must outlive the watch.
    WatchedDevice(Device& device, int portIndex) : device_(device), portIndex_(portIndex) { }
    // On a port by name (Device::OpenPort); its port index is that of a
    // COMn name, else -1.
    WatchedDevice(Device& device, std::string port);

    // The first connect; a failure starts the back-off like a lost cabinet.
    bool Connect(Time now);

    // One polling tick.
    WatchedTick Tick(Time now, const AfterReinitialise& afterReinitialise = {});

    bool Answering() const { return watch_.answering(); }
    // False after a tick without any answer, until one is answered again.
    bool LastTickAnswered() const { return lastTickAnswered_; }
    int PortIndex() const { return portIndex_; }
    // The port's name; empty for a watch on a port index.
    const std::string& Port() const { return port_; }

    // Closes the port for good (at the end of the program).
    void Close();

private:
    bool Reinitialise(Time now);
    bool Open(Time now);

    Device& device_;
    const int portIndex_;
    const std::string port_;
    AnswerWatch watch_;
    bool open_ = false;
    bool lastTickAnswered_ = false;
};

}  // namespace rmk40::cabinet
