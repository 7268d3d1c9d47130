#include "service/WatchedCabinet.h"

#include "service/CabinetPort.h"
#include "service/Journal.h"

#include "cabinet/EventTexts.h"
#include "cabinet/LibraryDevice.h"
#include "cabinet/Windows1252.h"

namespace rmk40::service {

namespace {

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

cabinet::WatchOutcome WatchedCabinet::tick()
{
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
