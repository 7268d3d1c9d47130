#pragma once
// Stand-ins for the platform layers, for tests of everything that uses them.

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
    };

    bool StartCommandLine(const QString& commandLine) override
    {
        commandLines.append(commandLine);
        return ProcessLauncher::StartCommandLine(commandLine);
    }

    bool StartProgram(const QString& program, const QStringList& arguments) override
    {
        starts.append({program, arguments});
        return result;
    }

    QStringList commandLines;
    QList<Start> starts;
    bool result = true;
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
