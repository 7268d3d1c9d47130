#pragma once
// A main window on the offscreen platform with fake platform layers, in a
// fresh current directory, and optionally the simulated device on a port.

#include "tests/support/FakeFileChooser.h"
#include "tests/support/FindControl.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/PlatformFakes.h"
#include "tests/support/QtFiles.h"
#include "tests/support/QtWaitFor.h"
#include "tests/support/ScopedCurrentDirectory.h"
#include "tests/support/SimulatorFixture.h"

#include "app/main/ND1.h"
#include "app/main/Unit2.h"
#include "app/platform/HelpViewer.h"
#include "sim/PtyServer.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

namespace rmk40::test {

class MainWindowHarness {
public:
    static constexpr int NoDevice = 0;

    // The simulated device on COM<com> (0: none); the other ports of COM1 to
    // COM4 name nothing.
    explicit MainWindowHarness(int com = NoDevice, bool silent = false)
    {
        for (int n = 1; n <= 4; ++n)
            ::setenv(("RMK40_COM" + std::to_string(n)).c_str(), "/nonexistent/rmk40-test-port", 1);
        if (com != NoDevice) {
            sim = std::make_unique<rmk40sim::PtyServer>(SteadySimulator());
            EXPECT_TRUE(sim->start()) << sim->lastError();
            if (silent)
                sim->command("fault silence on");
            ::setenv(("RMK40_COM" + std::to_string(com)).c_str(), sim->slavePath().c_str(), 1);
        }
        window = std::make_unique<TForm1>(
            MonitorPlatform {launcher, beeper, screenSaver, help, clock, notifier, &fileChooser});
    }

    ~MainWindowHarness() { window.reset(); }

    // Runs the start-up with the port dialog closed by its close box
    // (portName empty) or confirmed with the named port.
    void Start(const QString& portName = {})
    {
        WhenModal([portName](QWidget* modal) {
            auto* box = FindControl<QComboBox>(*modal, "ComBox");
            ASSERT_NE(box, nullptr);
            if (portName.isEmpty()) {
                modal->close();
                return;
            }
            box->setCurrentIndex(box->findText(portName));
            QTest::mouseClick(FindControl<QPushButton>(*modal, "BitBtn1"), Qt::LeftButton);
        });
        window->Create();
        window->Timer2().stop();  // the tests run the ticks themselves
    }

    // Runs the start-up on the port named as on the command line (index 0
    // for COM1); false when a modal window opened, which is then closed.
    bool StartOnPort(std::int32_t portIndex)
    {
        bool modalOpened = false;
        QTimer guard;
        guard.setInterval(10);
        QObject::connect(&guard, &QTimer::timeout, [&modalOpened] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modalOpened = true;
                modal->close();
            }
        });
        guard.start();
        window->StartOnPort(portIndex);
        window->Create();
        window->Timer2().stop();  // the tests run the ticks themselves
        return !modalOpened;
    }

    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            window->Timer2Timer();
    }

    // Ticks until the condition holds. On a loaded machine the paced
    // simulator can miss an exchange, and a tick then sees no news.
    bool TickUntil(const std::function<bool()>& condition, int timeoutMs = 30000)
    {
        return WaitFor(condition, std::chrono::milliseconds(timeoutMs), [this] {
            Tick();
            QCoreApplication::processEvents();
        });
    }

    // Until the writes to the device are done and their answers shown: they
    // go out on a thread of their own.
    bool WaitForWrites()
    {
        return WaitWithEvents([this] { return !window->WritesPending(); });
    }

    // The message boxes now open over the window.
    QList<QMessageBox*> OpenMessageBoxes() const
    {
        QList<QMessageBox*> open;
        for (QMessageBox* box : window->findChildren<QMessageBox*>())
            if (box->isVisible())
                open << box;
        return open;
    }

    template <typename T>
    T* Child(const char* name) const
    {
        return FindControl<T>(*window, name);
    }

    QString Text(const char* label) const { return Child<QLabel>(label)->text(); }
    QString Status() const { return Child<QStatusBar>("StatusBar1")->currentMessage(); }
    QByteArray Log() const { return FileBytes(dir.FilePath(QStringLiteral("RMK40ERR.LOG"))); }

    std::map<std::string, std::string> Dump() const { return test::Dump(*sim); }

    ScopedCurrentDirectory dir;
    RecordingProcessLauncher launcher;
    CountingBeeper beeper;
    FakeScreenSaver screenSaver;
    // A desktop viewer is there unless a test takes it away.
    QString helpViewerProgram = HelpViewer::ViewerProgram();
    HelpViewer help {launcher, HelpViewer::DefaultDirectories, [this] { return helpViewerProgram; }};
    FixedClock clock {QDateTime(QDate(1999, 12, 21), QTime(14, 5, 9))};
    RecordingAlarmNotifier notifier;
    FakeFileChooser fileChooser;  // where the program asks for a file
    std::unique_ptr<rmk40sim::PtyServer> sim;
    std::unique_ptr<TForm1> window;
};

}  // namespace rmk40::test
