#pragma once

#include "app/platform/ProcessLauncher.h"

#include <QObject>

namespace rmk40 {

// Starts programs detached: they run on after the monitor ends, in the
// monitor's current directory, and nobody waits for them. A quiet start is
// a child of the monitor in a session of its own, so that its end can be
// seen; the monitor reaps it without waiting.
class DetachedProcessLauncher final : public ProcessLauncher {
public:
    StartResult StartProgram(const QString& program, const QStringList& arguments) override;
    StartResult StartProgramQuietly(const QString& program, const QStringList& arguments, EndWatch ended = {}) override;

    // Why program cannot be started, empty when it names an executable file
    // (itself or found on PATH).
    static QString WhyNotStartable(const QString& program);

private:
    QObject watches_;  // the ChildExitWatch of every quiet start still running
};

}  // namespace rmk40
