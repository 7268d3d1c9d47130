#include "service/WatchedCabinet.h"

#include "service/CabinetPort.h"
#include "service/Journal.h"
#include "service/PortHint.h"

#include "metrics/CabinetMetrics.h"

#include "cabinet/EventTexts.h"
#include "cabinet/LibraryDevice.h"
#include "cabinet/Windows1252.h"

namespace rmk40::service {

namespace {

// Writes waiting for one cabinet at most; more are refused.
constexpr std::size_t kMaxWaitingWrites = 16;

// A cabinet the daemon cannot watch: it stays in the lists, never answering.
class UnwatchedCabinet final : public RunningCabinet {
public:
    UnwatchedCabinet()
    {
        auto report = std::make_shared<CabinetReport>();
        report->families = metrics::CabinetMetrics().families(nullptr, nullptr, report->status);
        report_ = std::move(report);
    }
    std::shared_ptr<const CabinetReport> report() const override { return report_; }

private:
    std::shared_ptr<const CabinetReport> report_;
};

}  // namespace

WatchedCabinet::WatchedCabinet(const CabinetConfig& config, std::unique_ptr<Device> device, ReactionLauncher& launcher,
                               CabinetListener& listener)
    : name_(config.name),
      device_(std::move(device)),
      cabinet_(*device_, config.port, cabinet::SteadyNow),
      launcher_(launcher),
      listener_(listener),
      newReactions_(config.reactions),
      loop_(*this, config.interval, [this](const cabinet::PollStatus& status) { publish(status); },
            // Each change is told once, as an event, with its reason in it.
            {})
{
    loop_.start();
}

WatchedCabinet::~WatchedCabinet()
{
    loop_.stop();
    // A loss is a loss also when the cabinet stops before its reason is known.
    if (lost_)
        listener_.happened(*lost_);
}

std::shared_ptr<const CabinetReport> WatchedCabinet::report() const
{
    // Only the pointer is copied under the lock. The caller's copy keeps its report alive after
    // publish() has put a newer one in place.
    std::lock_guard lock(mutex_);
    return report_;
}

bool WatchedCabinet::queueWrite(CabinetWrite write)
{
    {
        std::lock_guard lock(mutex_);
        // With 16 writes waiting the next one is refused. Its finished callback is not called from
        // here, so the false is the caller's only answer.
        if (writes_.size() >= kMaxWaitingWrites)
            return false;
        writes_.push_back(std::move(write));
    }
    loop_.tickSoon();
    return true;
}

// Before the tick's poll, so that the poll reads back what was written.
void WatchedCabinet::carryOutWrites()
{
    std::deque<CabinetWrite> writes;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole queue at once leaves mutex_ free during the slow device calls and the
        // callbacks. A callback that queues another write would otherwise deadlock; as it is, that
        // write waits for the next tick.
        writes.swap(writes_);
    }
    for (const CabinetWrite& write : writes) {
        // While the cabinet is not answering, a write fails at once without a device call. A
        // failed write does not hold back those behind it.
        const bool taken = cabinet_.answering() && carryOut(write);
        if (!taken)
            LogLine(Priority::Warning, name_, "the cabinet did not take a write");
        if (write.finished)
            write.finished(taken);
    }
}

bool WatchedCabinet::carryOut(const CabinetWrite& write)
{
    if (const auto* threshold = std::get_if<ThresholdWrite>(&write.what)) {
        const Answer<int> taken = device_->SetThreshold(threshold->which, threshold->index);
        // A write counts as done only when the device answers the very value sent; any other
        // answer is a failure.
        return taken && *taken == threshold->index;
    }
    if (const auto* name = std::get_if<NameWrite>(&write.what)) {
        const Answer<std::string> taken = device_->WriteName(name->input, name->text);
        if (!taken || *taken != name->text)
            return false;
        // The watch learns the new name only after the device has confirmed it byte for byte, so a
        // text the device shortened is not taken over.
        cabinet_.nameWritten(*name->source, name->text);
        return true;
    }
    // std::get throws for any other alternative, so a new kind of write needs its own branch
    // above.
    return setOutput(std::get<OutputWrite>(write.what));
}

// The device only toggles between forced on and automatic and answers the
// state it is in now: at most two toggles reach the wanted one. A toggle the
// device did not acknowledge reached nothing, also when the wanted state is
// automatic.
bool WatchedCabinet::setOutput(const OutputWrite& write)
{
    for (int attempt = 0; attempt < 2; ++attempt)
        if (device_->ToggleOutput(write.output) == Answer<bool>(write.forced)) {
            forced_[static_cast<std::size_t>(write.output)] = write.forced;
            return true;
        }
    return false;
}

void WatchedCabinet::setReactions(const std::vector<CabinetReaction>& reactions)
{
    std::lock_guard lock(mutex_);
    // Replaces a list the poll thread has not taken yet, so only the latest one counts.
    newReactions_ = reactions;
}

cabinet::WatchOutcome WatchedCabinet::tick()
{
    carryOutWrites();
    takeReactions();
    cabinet::WatchOutcome outcome = metered_.tick();
    if (outcome.Problem)
        outcome.Problem->Port.Why = ServicePortReason(outcome.Problem->Port, name_);
    logEvents(outcome);
    return outcome;
}

// Each reaction runs at the begin and at the end of its source's alarm.
void WatchedCabinet::takeReactions()
{
    std::optional<std::vector<CabinetReaction>> taken;
    {
        std::lock_guard lock(mutex_);
        taken.swap(newReactions_);
    }
    // Empty means nothing has changed. A list without entries is a change too and removes all
    // reactions.
    if (!taken)
        return;
    std::vector<cabinet::Reaction> reactions;
    for (const CabinetReaction& reaction : *taken)
        reactions.push_back({reaction.source, "", true, reaction.arguments, true});
    cabinet_.setReactions(std::move(reactions));
}

// On the poll thread, right after the tick: the cabinet's state is its own.
void WatchedCabinet::publish(const cabinet::PollStatus& status)
{
    auto report = std::make_shared<CabinetReport>();
    report->answering = status.up;
    report->reading = cabinet_.reading();
    report->identity = cabinet_.identity();
    report->status = status;
    report->families = metered_.families(status);
    report->forced = forced_;
    std::shared_ptr<const CabinetReport> published = std::move(report);
    {
        std::lock_guard lock(mutex_);
        report_ = published;
    }
    listener_.published(name_, published);
}

CabinetEvent WatchedCabinet::eventOf(CabinetEvent::Kind kind, const AlarmSource* source, std::string text,
                                     std::string reason) const
{
    CabinetEvent event {kind, name_, source, {}, std::move(text), std::move(reason), std::chrono::system_clock::now()};
    if (source)
        event.name = Windows1252ToUtf8(captionOf(*source));
    return event;
}

void WatchedCabinet::tell(CabinetEvent::Kind kind, const AlarmSource* source, std::string text, std::string reason)
{
    listener_.happened(eventOf(kind, source, std::move(text), std::move(reason)));
}

// Sources are compared by address. Without an identity, or without a name for this source, the
// default name serves. The result is still Windows-1252; callers convert it.
std::string WatchedCabinet::captionOf(const AlarmSource& source) const
{
    if (const auto& identity = cabinet_.identity())
        for (const auto& [named, text] : identity->names)
            if (named == &source)
                return text;
    return std::string(source.DefaultName);
}

std::string WatchedCabinet::eventText(const AlarmSource& source, bool begins) const
{
    const std::string caption = captionOf(source);
    return Windows1252ToUtf8(begins ? AlarmBeginText(source.Position, caption)
                                    : AlarmEndText(source.Position, caption));
}

// The answers stop on a tick that polls; why shows on the next one, whose
// re-initialisation (due at once after a loss) finds the port gone or the
// device silent. The loss is told then, with its reason, and with the time
// the answers stopped.
void WatchedCabinet::tellConnection(const cabinet::WatchOutcome& outcome)
{
    const std::string reason = outcome.Problem ? cabinet::ProblemText(*outcome.Problem) : std::string();
    if (outcome.Connection == cabinet::AnswerChange::Lost)
        lost_ = eventOf(CabinetEvent::Kind::StoppedAnswering, nullptr, Windows1252ToUtf8(ConnectionLostText()));
    else if (!answeredBefore_ && !toldSilentStart_ && outcome.Problem) {
        // A cabinet silent from the start is told once, as the board tells
        // a start without an answer.
        toldSilentStart_ = true;
        tell(CabinetEvent::Kind::StoppedAnswering, nullptr, Windows1252ToUtf8(ConnectionLostText()), reason);
    } else if (lost_ && (outcome.Reinitialising || outcome.Connection == cabinet::AnswerChange::Regained)) {
        lost_->reason = reason;
        listener_.happened(*lost_);
        lost_.reset();
    }
    // The first answer after the start regains nothing that was lost.
    if (outcome.Connection == cabinet::AnswerChange::Regained) {
        if (answeredBefore_)
            tell(CabinetEvent::Kind::AnsweringAgain, nullptr, Windows1252ToUtf8(ConnectionRegainedText()));
        else
            tell(CabinetEvent::Kind::Answering, nullptr, {});
        answeredBefore_ = true;
    }
}

void WatchedCabinet::logEvents(const cabinet::WatchOutcome& outcome)
{
    tellConnection(outcome);
    for (const AlarmEvent& event : outcome.Alarms.Events) {
        if (event.What == AlarmEvent::Kind::Begins)
            tell(CabinetEvent::Kind::AlarmBegins, event.Source, eventText(*event.Source, true));
        else if (event.What == AlarmEvent::Kind::Ends)
            tell(CabinetEvent::Kind::AlarmEnds, event.Source, eventText(*event.Source, false));
        for (const cabinet::DueReaction& due : outcome.Reactions)
            if (due.Source == event.Source && due.What == event.What)
                startReaction(due);
    }
}

// A reaction that does not start is logged right after its event's line, as
// the monitor's event log has it; one that fails is logged when it ends.
void WatchedCabinet::startReaction(const cabinet::DueReaction& due)
{
    ReactionEvent event;
    event.cabinet = name_;
    event.source = due.Source;
    event.begins = due.What == AlarmEvent::Kind::Begins;
    const std::string line = eventText(*due.Source, event.begins);
    event.text = line.substr(line.rfind(": ", 0) == 0 ? 2 : 0);
    event.name = Windows1252ToUtf8(captionOf(*due.Source));
    const std::vector<std::string> arguments = ReactionArguments(due.Arguments, event);
    if (arguments.empty())
        return;
    const std::string about = "reaction " + arguments.front() + " (" + std::string(due.Source->MachineName) + ", "
        + (event.begins ? "begin" : "end") + ")";
    const auto ended = [cabinet = name_, about](int status) {
        if (const std::string how = ReactionLauncher::DescribeEnd(status); !how.empty())
            LogLine(Priority::Warning, cabinet, about + " " + how);
    };
    if (const auto problem = launcher_.start(arguments, ReactionEnvironment(event), ended))
        tell(CabinetEvent::Kind::ReactionNotStarted, due.Source, line + Windows1252ToUtf8(ReactionNotStartedText()),
             *problem);
}

std::unique_ptr<RunningCabinet> StartWatchedCabinet(const CabinetConfig& config, ReactionLauncher& launcher,
                                                    CabinetListener& listener)
{
    if (const std::optional<std::string> problem = PortNameProblem(config.port)) {
        listener.happened({CabinetEvent::Kind::StoppedAnswering,
                           config.name,
                           nullptr,
                           {},
                           Windows1252ToUtf8(ConnectionLostText()),
                           config.port + ": " + *problem,
                           std::chrono::system_clock::now()});
        return std::make_unique<UnwatchedCabinet>();
    }
    return std::make_unique<WatchedCabinet>(config, std::make_unique<LibraryDevice>(), launcher, listener);
}

}  // namespace rmk40::service
