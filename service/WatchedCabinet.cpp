#include "service/WatchedCabinet.h"

#include "service/CabinetPort.h"
#include "service/Journal.h"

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
        report->families = exporter::CabinetMetrics().families(nullptr, nullptr, report->status);
        report_ = std::move(report);
    }
    std::shared_ptr<const CabinetReport> report() const override { return report_; }

private:
    std::shared_ptr<const CabinetReport> report_;
};

}  // namespace

WatchedCabinet::WatchedCabinet(const CabinetConfig& config, std::unique_ptr<Device> device)
    : name_(config.name),
      device_(std::move(device)),
      cabinet_(*device_, config.port, cabinet::SteadyNow),
      loop_(
          *this, config.interval, [this](const exporter::PollStatus& status) { publish(status); },
          [this](const std::string& line) { LogLine(Priority::Info, name_, line); })
{
    loop_.start();
}

WatchedCabinet::~WatchedCabinet()
{
    loop_.stop();
}

std::shared_ptr<const CabinetReport> WatchedCabinet::report() const
{
    std::lock_guard lock(mutex_);
    return report_;
}

bool WatchedCabinet::queueWrite(CabinetWrite write)
{
    {
        std::lock_guard lock(mutex_);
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
        writes.swap(writes_);
    }
    for (const CabinetWrite& write : writes) {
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
        return taken && *taken == threshold->index;
    }
    if (const auto* name = std::get_if<NameWrite>(&write.what)) {
        const Answer<std::string> taken = device_->WriteName(name->input, name->text);
        if (!taken || *taken != name->text)
            return false;
        cabinet_.nameWritten(*name->source, name->text);
        return true;
    }
    return setOutput(std::get<OutputWrite>(write.what));
}

// The device only toggles between forced on and automatic and answers the
// state it is in now: at most two toggles reach the wanted one.
bool WatchedCabinet::setOutput(const OutputWrite& write)
{
    for (int attempt = 0; attempt < 2; ++attempt)
        if (device_->ToggleOutput(write.output) == write.forced) {
            forced_[static_cast<std::size_t>(write.output)] = write.forced;
            return true;
        }
    return false;
}

cabinet::WatchOutcome WatchedCabinet::tick()
{
    carryOutWrites();
    cabinet::WatchOutcome outcome = cabinet_.tick();
    logEvents(outcome);
    return outcome;
}

// On the poll thread, right after the tick: the cabinet's state is its own.
void WatchedCabinet::publish(const exporter::PollStatus& status)
{
    auto report = std::make_shared<CabinetReport>();
    report->answering = status.up;
    report->reading = cabinet_.reading();
    report->identity = cabinet_.identity();
    report->status = status;
    report->families = cabinet_.families(status);
    report->forced = forced_;
    std::lock_guard lock(mutex_);
    report_ = std::move(report);
}

std::string WatchedCabinet::captionOf(const AlarmSource& source) const
{
    if (const auto& identity = cabinet_.identity())
        for (const auto& [named, text] : identity->names)
            if (named == &source)
                return text;
    return std::string(source.DefaultName);
}

void WatchedCabinet::logEvents(const cabinet::WatchOutcome& outcome)
{
    if (outcome.Connection == cabinet::AnswerChange::Lost)
        LogLine(Priority::Warning, name_, Windows1252ToUtf8(ConnectionLostText()));
    if (outcome.Connection == cabinet::AnswerChange::Regained)
        LogLine(Priority::Notice, name_, Windows1252ToUtf8(ConnectionRegainedText()));
    for (const AlarmEvent& event : outcome.Alarms.Events) {
        const std::string caption = captionOf(*event.Source);
        if (event.What == AlarmEvent::Kind::Begins)
            LogLine(Priority::Warning, name_, Windows1252ToUtf8(AlarmBeginText(event.Source->Position, caption)));
        else if (event.What == AlarmEvent::Kind::Ends)
            LogLine(Priority::Notice, name_, Windows1252ToUtf8(AlarmEndText(event.Source->Position, caption)));
    }
}

std::unique_ptr<RunningCabinet> StartWatchedCabinet(const CabinetConfig& config)
{
    if (const std::optional<std::string> problem = PortNameProblem(config.port)) {
        LogLine(Priority::Error, config.name, config.port + ": " + *problem);
        return std::make_unique<UnwatchedCabinet>();
    }
    return std::make_unique<WatchedCabinet>(config, std::make_unique<LibraryDevice>());
}

}  // namespace rmk40::service
