#pragma once
// Runs the chart's decimation away from the window thread, one at a time: a
// new request cancels the one still running, whose result is then dropped.

#include "app/recording/RecordingDecimation.h"

#include <QElapsedTimer>
#include <QObject>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <thread>

namespace rmk40 {

class DecimationRunner : public QObject {
    Q_OBJECT

public:
    explicit DecimationRunner(QObject* parent = nullptr);
    // Cancels and waits for what still runs.
    ~DecimationRunner() override;

    void Start(DecimationRequest request);
    void Cancel();
    // Cancels everything and waits until no thread reads the file any more.
    void Halt();
    bool IsRunning() const { return running_; }
    // The running request's share read, 0 to 1.
    double Progress() const;
    qint64 ElapsedMs() const { return clock_.isValid() ? clock_.elapsed() : 0; }

signals:
    // On the window thread, for the request started last.
    void Finished(const rmk40::Decimation& decimation);

private:
    struct Job {
        std::uint64_t id = 0;
        std::atomic<bool> cancel {false};
        std::atomic<qint64> progress {0};
        qint64 total = 0;
        std::jthread thread;
    };

    void Deliver(std::uint64_t id, std::optional<Decimation> result);
    Job* Current() const;

    std::list<std::unique_ptr<Job>> jobs_;
    std::uint64_t nextId_ = 1;
    std::uint64_t current_ = 0;
    bool running_ = false;
    QElapsedTimer clock_;
};

}  // namespace rmk40
