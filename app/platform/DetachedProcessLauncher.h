#pragma once

#include "app/platform/ProcessLauncher.h"

namespace rmk40 {

// Starts programs detached: they run on after the monitor ends, in the
// monitor's current directory, and nobody waits for them.
class DetachedProcessLauncher final : public ProcessLauncher {
public:
    bool StartProgram(const QString& program, const QStringList& arguments) override;
    bool StartProgramQuietly(const QString& program, const QStringList& arguments) override;
};

}  // namespace rmk40
