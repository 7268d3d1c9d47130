// The monitor's polling cost: one device tick against the simulator at
// 9600 baud as a ratio to the line time of its 14 exchanges, and the
// program's CPU time over a stretch of real polling in both modes, and
// while the device does not answer (silent behind its port, then the
// simulator ended under the window): CPU time and the longest tick,
// re-initialisation attempts included.
//
//   bench_monitor [seconds of polling per mode, default 60]

#include "bench/main/QuietPlatform.h"

#include "app/main/ND1.h"
#include "app/platform/HelpViewer.h"
#include "sim/PtyServer.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace rmk40;
using namespace rmk40::bench;

// Request and reply characters of one device tick with all three phases in
// use: 14 requests of 15 characters; the alarm list (40), five output
// states (12 each) and eight three-digit values (14 each).
constexpr int kTickCharacters = 14 * 15 + 40 + 5 * 12 + 8 * 14;

// The CPU time of the process (RUSAGE_SELF, the in-process simulator
// included) or of the window thread alone (RUSAGE_THREAD).
double CpuSeconds(int who = RUSAGE_SELF)
{
    rusage usage {};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Answers the port dialog: the named port, or its close box when empty.
void AnswerPortDialog(const QString& port)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, port] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        if (port.isEmpty()) {
            dialog->close();
            return;
        }
        auto* box = dialog->findChild<QComboBox*>(QStringLiteral("ComBox"));
        box->setCurrentIndex(box->findText(port));
        dialog->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    });
    timer->start(10);
}

struct Board {
    QuietLauncher launcher;
    QuietBeeper beeper;
    QuietScreenSaver screenSaver;
    HelpViewer help {launcher};
    SystemClock clock;
    QuietNotifier notifier;
    TForm1 window {MonitorPlatform {launcher, beeper, screenSaver, help, clock, notifier}};

    explicit Board(const QString& port)
    {
        AnswerPortDialog(port);
        window.Create();
    }
};

struct Cpu {
    double process;
    double windowThread;
};

Cpu PollFor(int seconds, Board& board)
{
    const Cpu before {CpuSeconds(), CpuSeconds(RUSAGE_THREAD)};
    QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
    board.window.Timer2().start();
    qApp->exec();
    board.window.Timer2().stop();
    return {CpuSeconds() - before.process, CpuSeconds(RUSAGE_THREAD) - before.windowThread};
}

void PrintCpu(const char* mode, int seconds, const Cpu& cpu)
{
    std::printf("%s: %.2f s CPU over %d s of polling (window thread %.2f s, %.2f %% of a core)\n", mode, cpu.process,
                seconds, cpu.windowThread, cpu.windowThread / seconds * 100);
}

struct SilentPolling {
    Cpu cpu {};
    double longestTickMs = 0;
};

// Ticks every 2 s by hand, so that each tick's blocking time is measured.
SilentPolling PollSilentFor(int seconds, Board& board)
{
    SilentPolling result;
    const Cpu before {CpuSeconds(), CpuSeconds(RUSAGE_THREAD)};
    QElapsedTimer total;
    total.start();
    while (total.elapsed() < seconds * 1000) {
        QElapsedTimer tick;
        tick.start();
        board.window.Timer2Timer();
        const qint64 took = tick.elapsed();
        result.longestTickMs = std::max(result.longestTickMs, double(tick.nsecsElapsed()) / 1e6);
        QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, 2000 - took)));
    }
    result.cpu = {CpuSeconds() - before.process, CpuSeconds(RUSAGE_THREAD) - before.windowThread};
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    QTemporaryDir workdir;
    QDir::setCurrent(workdir.path());

    rmk40sim::PtyServerOptions options;
    options.drift = false;
    rmk40sim::PtyServer sim(options);
    if (!sim.start())
        return 1;
    sim.command("used phase3");
    ::setenv("RMK40_COM1", sim.slavePath().c_str(), 1);
    for (int n = 2; n <= 4; ++n)
        ::setenv(("RMK40_COM" + std::to_string(n)).c_str(), "/nonexistent", 1);

    {
        Board board(QStringLiteral("COM1"));
        board.window.Timer2().stop();
        board.window.Timer2Timer();  // the first tick logs the initial status
        const int ticks = 20;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < ticks; ++i)
            board.window.Timer2Timer();
        const double tickMs = clock.nsecsElapsed() / 1e6 / ticks;
        const double lineMs = kTickCharacters * 10.0 / 9600 * 1000;
        std::printf("device tick at 9600 baud: %.1f ms, line time %.1f ms, ratio %.3f\n", tickMs, lineMs,
                    tickMs / lineMs);
        PrintCpu("device mode", seconds, PollFor(seconds, board));
        // A device silent behind a port that stays, then a port that is gone.
        sim.command("fault silence on");
        const SilentPolling silent = PollSilentFor(seconds, board);
        PrintCpu("device silent", seconds, silent.cpu);
        std::printf("device silent: longest tick %.0f ms\n", silent.longestTickMs);
        sim.stop();
        const SilentPolling gone = PollSilentFor(seconds, board);
        PrintCpu("port gone", seconds, gone.cpu);
        std::printf("port gone: longest tick %.0f ms\n", gone.longestTickMs);
    }
    {
        Board board(QString {});
        PrintCpu("demonstration mode", seconds, PollFor(seconds, board));
    }
    return 0;
}
