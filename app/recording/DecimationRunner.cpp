#include "app/recording/DecimationRunner.h"

#include <QMetaObject>

#include <algorithm>

namespace rmk40 {

DecimationRunner::DecimationRunner(QObject* parent) : QObject(parent)
{
}

DecimationRunner::~DecimationRunner()
{
    Halt();
}

void DecimationRunner::Start(DecimationRequest request)
{
    Cancel();
    auto job = std::make_unique<Job>();
    Job* raw = job.get();
    raw->id = nextId_++;
    raw->total = std::max<qint64>(request.end - request.begin, 1);
    current_ = raw->id;
    running_ = true;
    clock_.start();
    raw->thread = std::jthread([this, raw, request = std::move(request)] {
        std::optional<Decimation> result = Decimate(request, raw->cancel, &raw->progress);
        // The runner joins every thread before it goes, so it is alive here;
        // a delivery still queued when it goes is dropped with it.
        QMetaObject::invokeMethod(
            this, [this, id = raw->id, result = std::move(result)]() mutable { Deliver(id, std::move(result)); },
            Qt::QueuedConnection);
    });
    jobs_.push_back(std::move(job));
}

void DecimationRunner::Cancel()
{
    for (auto& job : jobs_)
        job->cancel = true;
    current_ = 0;
    running_ = false;
}

void DecimationRunner::Halt()
{
    Cancel();
    jobs_.clear();  // joins every thread
}

DecimationRunner::Job* DecimationRunner::Current() const
{
    for (const auto& job : jobs_)
        if (job->id == current_)
            return job.get();
    return nullptr;
}

double DecimationRunner::Progress() const
{
    const Job* job = Current();
    if (!job)
        return running_ ? 0.0 : 1.0;
    return std::min(1.0, static_cast<double>(job->progress.load()) / static_cast<double>(job->total));
}

void DecimationRunner::Deliver(std::uint64_t id, std::optional<Decimation> result)
{
    // The thread has done its work; joining it is quick.
    jobs_.remove_if([id](const std::unique_ptr<Job>& job) { return job->id == id; });
    if (id != current_)
        return;
    current_ = 0;
    running_ = false;
    if (result)
        emit Finished(*result);
}

}  // namespace rmk40
