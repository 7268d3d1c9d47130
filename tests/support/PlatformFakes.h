#pragma once
// Stand-ins for the platform layers, for tests of everything that uses them.

#include "app/platform/AlarmNotifier.h"
#include "app/platform/Beeper.h"
#include "app/platform/Clock.h"
#include "app/platform/ProcessLauncher.h"
#include "app/platform/ScreenSaver.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace rmk40::test {

// Records what would have been started. Command lines are recorded as given
// and also as the program and arguments they split into.
class RecordingProcessLauncher final : public ProcessLauncher {
public:
    struct Start {
        QString program;
        QStringList arguments;
        bool quiet = false;  // output and error messages discarded
        EndWatch ended;      // what a quiet start's end would run
    };

    StartResult StartCommandLine(const QString& commandLine) override
    {
        commandLines.append(commandLine);
        return ProcessLauncher::StartCommandLine(commandLine);
    }

    StartResult StartProgram(const QString& program, const QStringList& arguments) override
    {
        starts.append({program, arguments, false, {}});
        return Result();
    }

    StartResult StartProgramQuietly(const QString& program, const QStringList& arguments, EndWatch ended) override
    {
        starts.append({program, arguments, true, std::move(ended)});
        return Result();
    }

    QStringList commandLines;
    QList<Start> starts;
    bool result = true;
    QString failure = QStringLiteral("Programm nicht gefunden");  // the reason when result is false

private:
    StartResult Result() const { return result ? StartResult::Started() : StartResult::Failed(failure); }
};

// Records the alarm notices in their order.
class RecordingAlarmNotifier final : public AlarmNotifier {
public:
    struct Notice {
        int source;
        bool began;
        QString text;
        bool operator==(const Notice&) const = default;
    };

    void AlarmBegan(int source, const QString& text) override { notices.append({source, true, text}); }
    void AlarmEnded(int source, const QString& text) override { notices.append({source, false, text}); }

    QList<Notice> notices;
};

class CountingBeeper final : public Beeper {
public:
    void Beep() override { ++beeps; }
    int beeps = 0;
};

class FakeScreenSaver final : public ScreenSaver {
public:
    bool SuspendIfActive() override
    {
        ++suspendCalls;
        suspended = active;
        return active;
    }
    void Restore() override
    {
        ++restoreCalls;
        suspended = false;
    }

    bool active = true;  // what SuspendIfActive answers
    bool suspended = false;
    int suspendCalls = 0;
    int restoreCalls = 0;
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime moment) : now(std::move(moment)) { }
    QDateTime Now() const override { return now; }
    QDateTime now;
};

}  // namespace rmk40::test
