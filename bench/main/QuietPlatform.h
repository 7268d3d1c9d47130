#pragma once
// Platform layers that do nothing, so that a benchmark measures the polling
// alone: no beep, no screen saver, no program started, no notification.

#include "app/platform/AlarmNotifier.h"
#include "app/platform/Beeper.h"
#include "app/platform/HelpViewer.h"
#include "app/platform/ProcessLauncher.h"
#include "app/platform/ScreenSaver.h"
#include "app/platform/SystemClock.h"

namespace rmk40::bench {

class QuietLauncher final : public ProcessLauncher {
public:
    StartResult StartProgram(const QString&, const QStringList&) override { return StartResult::Started(); }
};

class QuietBeeper final : public Beeper {
public:
    void Beep() override { }
};

class QuietScreenSaver final : public ScreenSaver {
public:
    bool SuspendIfActive() override { return false; }
    void Restore() override { }
};

class QuietNotifier final : public AlarmNotifier {
public:
    void AlarmBegan(int, const QString&) override { }
    void AlarmEnded(int, const QString&) override { }
};

}  // namespace rmk40::bench
