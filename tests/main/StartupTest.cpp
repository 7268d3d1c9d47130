// The three ways the program starts: demonstration mode chosen, a port
// without an answering device, and the device on COM2.

#include "MainWindowHarness.h"
#include "tests/support/SourceSettings.h"

#include "components/JLLabel.h"
#include "components/Trend.h"
#include "components/sfan.h"
#include "components/sled.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSlider>
#include <QStandardItemModel>

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace rmk40::test {
namespace {

TLED::TLEDEinAusType LedState(MainWindowHarness& h, const char* name)
{
    return h.Child<TLED>(name)->LEDEinAus();
}

// Start without a port name stands for closing the port dialog, which leads to demonstration mode
// instead of ending the program.
TEST(Startup, CloseBoxChoosesDemonstrationMode)
{
    MainWindowHarness h;
    h.Start();
    EXPECT_TRUE(h.window->State().DemoMode);
    EXPECT_EQ(h.Status(), "Demo-Modus ohne RMK40");
    EXPECT_TRUE(h.Child<TRotateLabel>("DemoModus")->isVisibleTo(h.window.get()));
    EXPECT_EQ(h.Child<TRotateLabel>("DemoModus")->text(), "Demo-Modus");
    // LEDP3 is the exception: it is deactivated, while the twelve LEDs in the loop are merely off.
    EXPECT_EQ(LedState(h, "LEDP3"), TLED::Deact);
    for (const char* led : {"LEDHum", "LEDTemp", "LEDP1", "LEDP2", "LEDBat1", "LEDMain1", "LEDBat2", "LEDMain2",
                            "LEDD1", "LEDD2", "LEDD3", "LEDSec"})
        EXPECT_EQ(LedState(h, led), TLED::Aus) << led;
    EXPECT_FALSE(h.Child<QLabel>("FVersion")->isVisibleTo(h.window.get()));
    EXPECT_EQ(TextOf(test::CachedName(h.window->Settings(), test::Kind::DigitalInput, 3)),
              "Containert\xfcr");  // the name cache holds the design captions
    EXPECT_EQ(h.screenSaver.suspendCalls, 1);
}

// A chosen port without an answering cabinet: nothing simulated, nothing
// shown as measured, the port named with the reason, and the log says so.
void ExpectNotAnsweringStart(MainWindowHarness& h, const QString& port, const QString& reason)
{
    const QString dash = QStringLiteral("\u2014");
    // The first pass looks at the board straight after the start, the next two after one and two
    // ticks. An unanswered poll must therefore neither fall back to demonstration values nor clear
    // the error.
    for (int tick = 0; tick < 3; ++tick) {
        EXPECT_FALSE(h.window->State().DemoMode);
        EXPECT_EQ(h.Status(), "Kann RMK40 nicht initialisieren !");
        EXPECT_EQ(h.Child<TRotateLabel>("DemoModus")->text(), "RMK40-Error");
        EXPECT_TRUE(h.Child<TRotateLabel>("DemoModus")->isVisibleTo(h.window.get()));
        const QString tip = h.Child<QStatusBar>("StatusBar1")->toolTip();
        EXPECT_TRUE(tip.startsWith(port)) << tip.toStdString();
        EXPECT_TRUE(tip.contains(reason)) << tip.toStdString();
        for (const char* value : {"Temp", "Humin", "Phase1", "Phase2"})
            EXPECT_EQ(h.Text(value), dash) << value;
        for (const char* led : {"LEDHum", "LEDTemp", "LEDP1", "LEDBat1", "LEDMain2", "LEDD3", "LEDSec"})
            EXPECT_EQ(LedState(h, led), TLED::Deact) << led;
        EXPECT_EQ(h.Child<TFAN>("FanStatus")->FANSet(), TFAN::FANAus);
        EXPECT_FALSE(h.Child<QLabel>("FVersion")->isVisibleTo(h.window.get()));
        // Before the first tick the charts are not checked; from then on each unanswered poll has
        // to leave a gap as the newest entry, not a repeated or zero value.
        if (tick > 0) {
            for (const char* chart : {"TrendTemp", "TrendHum", "TrendP1"})
                EXPECT_TRUE(h.Child<TTrend>(chart)->NewestIsGap()) << chart;
        }
        h.Tick();
    }
    EXPECT_TRUE(h.Log().contains("Verbindung zur RMK40 unterbrochen !")) << h.Log().toStdString();
}

// The cabinet answers at last: the board is live without a restart.
void ExpectLiveOnceItAnswers(MainWindowHarness& h, const QString& initialised)
{
    // Status and temperature must both be right in the same look, since the checks below need the
    // initialised device as well as its first reading. A failed ASSERT leaves only this helper,
    // not the calling test.
    ASSERT_TRUE(h.TickUntil([&] { return h.Status() == initialised && h.Text("Temp") == "25°C"; }));
    EXPECT_FALSE(h.Child<TRotateLabel>("DemoModus")->isVisibleTo(h.window.get()));
    EXPECT_TRUE(h.Child<QStatusBar>("StatusBar1")->toolTip().isEmpty());
    EXPECT_EQ(h.Text("FVersion"), "2.1)");
    EXPECT_TRUE(h.Child<QLabel>("FVersion")->isVisibleTo(h.window.get()));
    EXPECT_EQ(h.Text("ATD1"), "Brandmelder");
    EXPECT_EQ(LedState(h, "LEDHum"), TLED::Aus);
    EXPECT_FALSE(h.Child<TTrend>("TrendTemp")->NewestIsGap());
    const QByteArray log = h.Log();
    // indexOf gives -1 for a missing text, so a log without the restored line fails here. That the
    // interrupted line exists is established by ExpectNotAnsweringStart, which both callers run
    // first.
    EXPECT_LT(log.indexOf("Verbindung zur RMK40 unterbrochen !"), log.indexOf("Verbindung zur RMK40 wiederhergestellt"))
        << log.toStdString();
}

TEST(Startup, ASilentChosenPortShowsNothingMeasuredUntilTheCabinetAnswers)
{
    MainWindowHarness h(1, /*silent=*/true);
    // Temperature and name are set while the cabinet is still silent, so they can reach the board
    // only once the silence is lifted. ExpectLiveOnceItAnswers looks for exactly these values.
    h.sim->command("temp 25C");
    h.sim->command("name 1210 Brandmelder");
    h.Start(QStringLiteral("COM1"));
    ExpectNotAnsweringStart(h, QStringLiteral("COM1 (") + QString::fromStdString(h.sim->slavePath()),
                            QStringLiteral("die RMK40 antwortet nicht"));
    h.sim->command("fault silence off");
    ExpectLiveOnceItAnswers(h, QStringLiteral("RMK40 an COM1 initialisiert"));
}

// The port named at start is watched without the dialog; held by another
// program, it is taken as soon as that lets it go.
TEST(Startup, APortNamedAtStartSkipsTheDialogAndAHeldOneIsTakenWhenFreed)
{
    MainWindowHarness h(2);
    h.sim->command("temp 25C");
    h.sim->command("name 1210 Brandmelder");
    // An flock belongs to the open file description, so this separate open conflicts with the
    // program's own even though both are in one process. The lock has to be taken before the
    // start; O_NOCTTY keeps the terminal from becoming the controlling one.
    const int holder = ::open(h.sim->slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE(h.StartOnPort(1)) << "no port dialog";
    ExpectNotAnsweringStart(h, QStringLiteral("COM2: ") + QString::fromStdString(h.sim->slavePath()),
                            QStringLiteral("ein anderes Programm hält die Schnittstelle"));
    ::close(holder);
    // Closing the only descriptor of the holder released its lock, so one of the following ticks
    // can take the port.
    ExpectLiveOnceItAnswers(h, QStringLiteral("RMK40 an COM2 initialisiert"));
}

TEST(Startup, APortNamedAtStartBeyondTheDialogsFourIsWatchedToo)
{
    MainWindowHarness h;
    ::setenv("RMK40_COM7", "/nonexistent/rmk40-test-port", 1);
    // Port indices count from zero: 6 is COM7, which reads its path from RMK40_COM7. The path does
    // not exist, so the port stays chosen and the tooltip names it with the path, without a fall
    // back to demonstration mode.
    EXPECT_TRUE(h.StartOnPort(6));
    EXPECT_FALSE(h.window->State().DemoMode);
    EXPECT_EQ(h.window->State().PortIndex, 6);
    EXPECT_EQ(h.Status(), "Kann RMK40 nicht initialisieren !");
    EXPECT_TRUE(h.Child<QStatusBar>("StatusBar1")->toolTip().startsWith("COM7: /nonexistent/rmk40-test-port: "));
    ::unsetenv("RMK40_COM7");
}

TEST(Startup, DeviceOnCom2)
{
    MainWindowHarness h(2);
    // Name and alarm are set before the start, and the test does not tick afterwards. What follows
    // is therefore the board as initialising leaves it, before a poll has evaluated the raised
    // temperature.
    h.sim->command("name 1210 Brandmelder");
    h.sim->command("raise temperature");
    h.Start(QStringLiteral("COM2"));
    EXPECT_FALSE(h.window->State().DemoMode);
    EXPECT_EQ(h.window->State().PortIndex, 1);
    EXPECT_EQ(h.Status(), "RMK40 an COM2 initialisiert");
    EXPECT_TRUE(h.Child<QLabel>("FVersion")->isVisibleTo(h.window.get()));
    EXPECT_EQ(h.Text("FVersion"), "2.1)");
    EXPECT_EQ(h.Text("FLabel"), "(Firmwareversion");
    EXPECT_EQ(h.Text("ATD1"), "Brandmelder");
    EXPECT_EQ(h.Text("ATP3"), "Phase 3 nicht verwendet");
    EXPECT_FALSE(h.Child<TRotateLabel>("DemoModus")->isVisibleTo(h.window.get()));
    EXPECT_EQ(LedState(h, "LEDHum"), TLED::Aus);
    EXPECT_EQ(LedState(h, "LEDTemp"), TLED::Deact);  // "1": the first poll lights it
    EXPECT_EQ(LedState(h, "LEDP3"), TLED::Deact);    // "X": not in use
    // A first byte of zero means an empty name, in contrast to demonstration mode, where the cache
    // is filled.
    EXPECT_EQ(test::CachedName(h.window->Settings(), test::Kind::DigitalInput, 1)[0],
              '\0');  // no name cache with a device
}

TEST(Startup, PortDialogListsOnlyOpenablePortsAndRefusesTypedEntries)
{
    MainWindowHarness h(3);
    TForm2& dialog = h.window->PortDialog();
    dialog.GetComAvail();
    auto* box = FindControl<QComboBox>(dialog, "ComBox");
    ASSERT_EQ(box->count(), 1);
    EXPECT_EQ(box->itemText(0), "COM3");
    // COM7 is not in the list, so the first click only puts the text back to COM3 and leaves the
    // dialog open. The second click then accepts COM3, whose zero-based index is 2.
    box->setEditText(QStringLiteral("COM7"));
    dialog.ComClick();
    EXPECT_EQ(dialog.result(), 0);  // still open, not accepted
    EXPECT_EQ(box->currentText(), "COM3");
    dialog.ComClick();
    EXPECT_EQ(dialog.ChosenIndex(), 2);
}

TEST(Startup, PortDialogShowsAPortThatDoesNotOpenDisabledWithItsReason)
{
    MainWindowHarness h(3);
    // COM2 exists but another program holds it (its flock stops even root);
    // COM1 and COM4 do not exist at all.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    // The slave side can be opened only after grantpt and unlockpt. The master stays open to the
    // end of the test, because the slave is usable only as long as it exists.
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    // ptsname returns a static buffer that a later call may overwrite, so the path is copied at
    // once.
    const std::string held = ::ptsname(master);
    const int holder = ::open(held.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    ::setenv("RMK40_COM2", held.c_str(), 1);

    TForm2& dialog = h.window->PortDialog();
    // RMK40_COM2 has to be set before this call, which fills the list. COM2 is listed because its
    // device exists, though it cannot be used; COM1 and COM4 are left out.
    dialog.GetComAvail();
    auto* box = FindControl<QComboBox>(dialog, "ComBox");
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), "COM2");
    EXPECT_EQ(box->itemText(1), "COM3");
    // A combo box has no enabled flag per entry; it sits on the items of its model, hence the
    // cast.
    auto* model = qobject_cast<QStandardItemModel*>(box->model());
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->item(0)->isEnabled());
    EXPECT_TRUE(model->item(1)->isEnabled());
    const QString reason = box->itemData(0, Qt::ToolTipRole).toString();
    EXPECT_TRUE(reason.startsWith(QString::fromStdString(held) + ": ")) << reason.toStdString();
    EXPECT_EQ(reason,
              QString::fromStdString(held)
                  + QStringLiteral(": Gerät belegt — ein anderes Programm hält die Schnittstelle"));
    EXPECT_EQ(box->currentText(), "COM3");  // the first port that opens

    // Typed or chosen, the disabled port is refused like an unlisted one.
    box->setEditText(QStringLiteral("com2"));
    // The lower-case spelling must not get past the check: the click is refused and the text
    // returns to COM3.
    dialog.ComClick();
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(box->currentText(), "COM3");
    // Setting the index from code can select a disabled entry, which the list itself would not let
    // the operator pick. ComClick therefore has to check the entry too.
    box->setCurrentIndex(0);
    dialog.ComClick();
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(box->currentText(), "COM3");
    dialog.ComClick();
    // The result is the port's index, not its row: COM3 is in row 1 here but gives 2.
    EXPECT_EQ(dialog.ChosenIndex(), 2);

    ::close(holder);
    ::close(master);
    ::setenv("RMK40_COM2", "/nonexistent/rmk40-test-port", 1);
}

TEST(Startup, RunsOnlyOnTheFirstActivationAndPlacesTheBars)
{
    MainWindowHarness h;
    // The file must be in place before Start, which reads it. The three values cover an ordinary
    // index, one out of range and the humidity limit.
    ASSERT_TRUE(WriteFileBytes(h.dir.FilePath(QStringLiteral("RMK40.INI")),
                               "[RMK40 Grenzwerte]\r\nTempFan=2\r\nTempAlarm=7\r\nHumAlarm=1\r\n"));
    h.Start();
    // Bar positions are not the stored indices: TempFan=2 puts the bar at 1, and HumAlarm=1 puts
    // its bar at 0.
    EXPECT_EQ(h.Child<QSlider>("FanBar")->value(), 1);
    EXPECT_EQ(h.Text("TFan"), "35°C");                     // index 2 is the 35 °C step
    EXPECT_EQ(h.Child<QSlider>("TAlarmBar")->value(), 3);  // 7 is out of range
    EXPECT_EQ(h.Text("TAlarm"), "35°C");
    EXPECT_EQ(h.Child<QSlider>("HumAlarmBar")->value(), 0);
    EXPECT_EQ(h.Text("HAlarm"), "95%");
    // Placing the bars from code, including the replacement for the 7, must not count as a change
    // by the operator.
    EXPECT_FALSE(h.window->State().SettingsChanged);

    h.window->Create();  // another activation: no second port dialog
    // Had the start run again, a port dialog would be the active modal window and the screen saver
    // would have been suspended a second time.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(h.screenSaver.suspendCalls, 1);
}

// What a save killed before its rename left beside the settings file goes at
// the next start; the settings themselves are read as they are.
TEST(Startup, RemovesTheLeftoverOfAKilledSave)
{
    MainWindowHarness h;
    const QString leftover
        = h.dir.FilePath(QStringLiteral("RMK40.INI.%1.0.tmp").arg(QCoreApplication::applicationPid()));
    // The two files differ in TempFan, 3 here and 2 in the settings file, so reading 2 below
    // proves that the leftover was not taken over.
    ASSERT_TRUE(WriteFileBytes(leftover, "[RMK40 Grenzwerte]\r\nTempFan=3\r\n"));
    ASSERT_TRUE(WriteFileBytes(h.dir.FilePath(QStringLiteral("RMK40.INI")), "[RMK40 Grenzwerte]\r\nTempFan=2\r\n"));
    h.Start();
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_EQ(h.window->Settings().TempFan, 2);
    // The cleanup must remove only the temporary file, although its name begins with that of the
    // settings file.
    EXPECT_TRUE(QFileInfo::exists(h.dir.FilePath(QStringLiteral("RMK40.INI"))));
}

}  // namespace
}  // namespace rmk40::test
