#pragma once
// The watch of one cabinet, the same for every front end: the monitor, the
// command-line client and the exporter each hand it a clock and take one
// outcome per polling tick. It polls the device under the not-answering rule
// (WatchedDevice), reads the cabinet's identity at each (re-)initialisation
// (CabinetIdentity), finds alarm begins and ends (AlarmTracker), and says what
// a front end does with them: which reaction programs are due, which outputs
// changed, whether a recording line is due. Plain C++ without Qt.
//
// Only answered ticks bring news. A tick without any answer gives no
// snapshot, no alarm change, no output change and no recording; after an
// outage the first answered status is compared with the last one answered,
// so an alarm that began (or ended) meanwhile is told once.

#include "cabinet/AlarmTracker.h"
#include "cabinet/CabinetIdentity.h"
#include "cabinet/PortProbe.h"
#include "cabinet/WatchedDevice.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rmk40::cabinet {

// One row of the alarm reactions: what to start when the source's alarm
// begins, and its switch. The monitor names its program by a command line;
// a front end that takes a program and its arguments apart (no splitting,
// no shell) names them in Arguments instead, and may ask for the end too.
struct Reaction {
    const AlarmSource* Source = nullptr;
    std::string CommandLine;  // Windows-1252; empty: no program
    bool Enabled = false;
    std::vector<std::string> Arguments;  // program first; empty: the command line
    bool AtEndToo = false;               // also due when the alarm ends

    bool HasProgram() const { return !CommandLine.empty() || !Arguments.empty(); }
};

struct DueReaction {
    const AlarmSource* Source;
    std::string CommandLine;
    std::vector<std::string> Arguments;
    AlarmEvent::Kind What = AlarmEvent::Kind::Begins;  // Begins or Ends
};

struct OutputChange {
    Output Which;
    bool On;
};

// The recording as the front end has it set up. At the shortest interval the
// polling cycle records itself, once per answered tick; the longer ones run
// on the front end's own timer.
struct RecordingPlan {
    static constexpr std::chrono::milliseconds PollingCycleInterval {1000};

    bool Active = false;
    std::chrono::milliseconds Interval {0};

    bool RecordsWithPollingCycle() const { return Active && Interval == PollingCycleInterval; }
};

// Why the cabinet could not be initialised: the port opened (so the device
// is silent), or the system's reason why it did not.
struct ConnectProblem {
    PortProbe Port;
    bool DeviceSilent() const { return Port.Opens() || Port.Device.empty(); }
};

struct WatchOutcome {
    // The tick's answers; none when the tick was not answered.
    std::optional<Snapshot> Answered;
    // The answers stopped on this tick, or came back with a re-initialisation.
    AnswerChange Connection = AnswerChange::None;
    // A re-initialisation was attempted (a silent port costs about half a
    // second); when it failed, why.
    bool Reinitialising = false;
    std::optional<ConnectProblem> Problem;
    // What a (re-)initialisation on this tick read; none on the other ticks.
    std::optional<CabinetIdentity> Identity;
    // The device was polled: it counted as answering, or has just answered a
    // (re-)initialisation. A polled tick without Answered went unanswered.
    bool Polled = false;
    // The begins, standing alarms and ends of an answered status that
    // differs from the last one processed.
    AlarmChange Alarms;
    // The enabled, non-empty reactions of the alarms that began (and of
    // those that ended, for the rows that ask for it), in the polling
    // cycle's order.
    std::vector<DueReaction> Reactions;
    // The outputs that differ from the last answered tick (all off at the
    // start): fan, security alarm, digital output 1.
    std::vector<OutputChange> Outputs;
    bool RecordingDue = false;
};

class CabinetWatch {
public:
    using Time = WatchedDevice::Time;
    using Clock = std::function<Time()>;
    using Probe = std::function<PortProbe(int portIndex)>;
    using PortNameProbe = std::function<PortProbe(const std::string& port)>;

    // device must outlive the watch. The probe asks why a port does not open;
    // it runs only while the watch holds no port.
    CabinetWatch(Device& device, int portIndex, Clock clock, Probe probe = ProbePort);
    // On a port by name: a device path, COMn, or a serial device server.
    CabinetWatch(Device& device, std::string port, Clock clock, PortNameProbe probe = ProbePortByName);

    // The first connect; on failure the port is let go again and the problem
    // said. A failure starts the back-off like a lost cabinet. A success
    // reads the identity.
    std::optional<ConnectProblem> Connect();

    // One polling tick. Without a Connect before, the first tick connects
    // and counts a success as Regained. afterReinitialise runs right after a
    // successful (re-)initialisation and its read of the identity, before
    // the tick's poll.
    WatchOutcome Tick(const WatchedDevice::AfterReinitialise& afterReinitialise = {});

    void SetReactions(std::vector<Reaction> reactions) { reactions_ = std::move(reactions); }
    void SetRecording(RecordingPlan plan) { recording_ = plan; }

    // Forgets every begun alarm: alarms that still stand begin anew (and
    // react anew) at the next changed status. The front ends ask for it (the
    // monitor's reactions dialog does as it opens); the watch keeps the
    // memory, which starts empty with each watch.
    void ForgetAlarms() { tracker_.ForgetAlarms(); }
    const AlarmMemory& Memory() const { return memory_; }

    // What the last successful (re-)initialisation read; none before the
    // first. It stays through an outage: the cabinet it tells of is the one
    // last answering.
    const std::optional<CabinetIdentity>& Identity() const { return identity_; }

    bool Answering() const { return watched_.Answering(); }
    // The cabinet counts as answering and answered the last tick (or the
    // connect): only then do its readings stand for the cabinet.
    bool Answered() const { return watched_.Answering() && watched_.LastTickAnswered(); }
    int PortIndex() const { return watched_.PortIndex(); }
    const std::string& Port() const { return watched_.Port(); }

    // Closes the port for good.
    void Close() { watched_.Close(); }

private:
    ConnectProblem Problem();
    WatchOutcome FirstConnect(const WatchedDevice::AfterReinitialise& afterConnect);
    void Evaluate(const Snapshot& answered, WatchOutcome& outcome);
    std::vector<OutputChange> ChangedOutputs(const OutputStates& now);

    Device& device_;
    Clock clock_;
    std::function<PortProbe()> probe_;  // on the watch's port
    WatchedDevice watched_;
    AlarmMemory memory_;
    std::optional<CabinetIdentity> identity_;
    AlarmTracker tracker_ {memory_};
    std::vector<Reaction> reactions_;
    RecordingPlan recording_;
    OutputStates lastOutputs_;
    bool connectTried_ = false;
};

// The process's steady clock, for the front ends.
CabinetWatch::Time SteadyNow();

}  // namespace rmk40::cabinet
