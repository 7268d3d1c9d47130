// The board on a cabinet that rmk40d holds: COMn naming a nut:// port shows
// the cabinet as on a local port, the cabinet's silence reaches the board
// through the service (DATA-STALE) and its return is picked up, an alarm
// begins and ends on the board and in its event log, the port
// dialog offers such a port, and the board's writes reach the device for a
// user that may write.

#include "MainWindowHarness.h"
#include "tests/support/ServedCabinet.h"
#include "tests/support/SimulatorFixture.h"

#include "app/main/Unit2.h"

#include <QAction>
#include <QLineEdit>
#include <QSlider>
#include <QStandardItemModel>

#include <cstdlib>

namespace rmk40::test {
namespace {

// Drives the board against a simulated cabinet that it can reach only through a running service.
// SetUp chains simulator, service and window; StartOnService then points COM1 at the service and
// waits for the first reading, so it has to run before a test reads the board. From there a test
// commands the simulator and ticks until the board follows, or operates the board and looks for
// the new value in Dump(). Ports and passwords travel in environment variables, which belong to
// the whole process and are therefore unset again after use.
class ServiceBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto sim = StartSimulator();
        ASSERT_NE(sim, nullptr);
        // Set before the service starts, so 25°C and "Brandmelder" are already there for its first
        // reading.
        sim->command("temp 25C");
        sim->command("name 1210 Brandmelder");
        service_ = std::make_unique<ServedCabinet>(
            RMK40D_PROGRAM, sim->slavePath(),
            ServedCabinet::UserTable("leitstand", "geheim", "actions = [\"SET\"]\ninstcmds = [\"all\"]\n"));
        ASSERT_TRUE(service_->Start()) << service_->Log();
        h_ = std::make_unique<MainWindowHarness>();
        // The harness owns the simulator from here on; tests command it through h_->sim, and the
        // local pointer is empty.
        h_->sim = std::move(sim);
    }
    void TearDown() override
    {
        // The window and its simulator go before the service they were connected to. If an
        // assertion stopped SetUp early, either pointer may still be null, and reset() then does
        // nothing.
        h_.reset();
        service_.reset();
        ::unsetenv("RMK40_NUT_PASSWORD");
    }

    // The board live on COM1, which names the service's cabinet.
    void StartOnService(const std::string& user = {})
    {
        ::setenv("RMK40_COM1", service_->Port(user).c_str(), 1);
        EXPECT_TRUE(h_->StartOnPort(0)) << "no port dialog";
        // The status alone does not prove that a reading came through, so the 25°C from SetUp is
        // awaited too. A failed ASSERT leaves only this helper: the calling test is marked failed
        // but runs on.
        ASSERT_TRUE(h_->TickUntil([&] {
            return h_->Status() == "RMK40 an COM1 initialisiert" && h_->Text("Temp") == "25°C";
        })) << h_->Status().toStdString()
            << " / " << h_->Text("Temp").toStdString() << "\n"
            << service_->Log();
    }

    // Declared before the harness, so that even without TearDown the harness would be destroyed
    // first.
    std::unique_ptr<ServedCabinet> service_;
    std::unique_ptr<MainWindowHarness> h_;
};

TEST_F(ServiceBoard, ShowsTheCabinetAndItsSilenceThroughTheService)
{
    StartOnService();
    MainWindowHarness& h = *h_;
    EXPECT_FALSE(h.window->State().DemoMode);
    EXPECT_EQ(h.Text("ATD1"), "Brandmelder");
    EXPECT_EQ(h.Text("FVersion"), "2.1)");

    h.sim->command("fault silence on");
    ASSERT_TRUE(h.TickUntil([&] { return h.Status() == "Keine Antwort von der RMK40 an COM1"; }))
        << h.Status().toStdString();
    // The last value, 25°C, must give way to a dash and not stay on the board as if it were
    // current.
    EXPECT_EQ(h.Text("Temp"), QStringLiteral("\u2014"));
    EXPECT_TRUE(h.Log().contains("Verbindung zur RMK40 unterbrochen !")) << h.Log().toStdString();

    // Changed while the cabinet is silent: 30°C on the board afterwards can only be a new reading,
    // not the old 25°C shown again.
    h.sim->command("temp 30C");
    h.sim->command("fault silence off");
    EXPECT_TRUE(
        h.TickUntil([&] { return h.Status() == "RMK40 an COM1 initialisiert" && h.Text("Temp") == "30°C"; }, 60000))
        << h.Status().toStdString() << " / " << h.Text("Temp").toStdString();
    EXPECT_TRUE(h.Log().contains("Verbindung zur RMK40 wiederhergestellt")) << h.Log().toStdString();
}

TEST_F(ServiceBoard, AnAlarmBeginsAndEndsOnTheBoardAndInItsEventLog)
{
    StartOnService();
    MainWindowHarness& h = *h_;
    h.sim->command("raise humidity");
    ASSERT_TRUE(h.TickUntil([&] { return h.window->Alarms().AlarmState[0] == 1; }));
    EXPECT_TRUE(h.Log().contains("Feuchtigkeit - Alarm !")) << h.Log().toStdString();
    h.sim->command("clear humidity");
    ASSERT_TRUE(h.TickUntil([&] { return h.window->Alarms().AlarmState[0] == 0; }));
    EXPECT_TRUE(h.Log().contains("Feuchtigkeit - OK !")) << h.Log().toStdString();
}

TEST_F(ServiceBoard, ThePortDialogOffersAComPortThatNamesAServedCabinet)
{
    ::setenv("RMK40_COM2", service_->Port().c_str(), 1);
    ::setenv("RMK40_COM3", service_->Port({}, "cab9").c_str(), 1);  // the service has no such cabinet
    // A user without a password: there, but refused.
    ::setenv("XDG_CONFIG_HOME", service_->Folder().c_str(), 1);
    ::setenv("RMK40_COM4", service_->Port("leitstand").c_str(), 1);
    {
        // The block destroys this dialog before the board is started on COM2 below.
        TForm2 dialog;
        dialog.GetComAvail();
        auto* list = dialog.findChild<QComboBox*>(QStringLiteral("ComBox"));
        ASSERT_NE(list, nullptr);
        EXPECT_GE(list->findText(QStringLiteral("COM2")), 0);
        // An unknown cabinet is left out of the list, while the refused COM4 stays in it, disabled
        // and with the reason as its tooltip. Of the three ports set here only COM2 can be chosen,
        // and it is preselected.
        EXPECT_EQ(list->findText(QStringLiteral("COM3")), -1);
        EXPECT_EQ(list->currentText(), QStringLiteral("COM2"));
        const int refused = list->findText(QStringLiteral("COM4"));
        ASSERT_GE(refused, 0);
        // A combo box has no call to disable one entry, so the flag is read from the item in its
        // model.
        EXPECT_FALSE(qobject_cast<QStandardItemModel*>(list->model())->item(refused)->isEnabled());
        EXPECT_TRUE(list->itemData(refused, Qt::ToolTipRole).toString().contains(QStringLiteral("Keine Berechtigung")))
            << list->itemData(refused, Qt::ToolTipRole).toString().toStdString();
    }
    ::unsetenv("XDG_CONFIG_HOME");
    h_->Start(QStringLiteral("COM2"));
    EXPECT_TRUE(h_->TickUntil([&] {
        return h_->Status() == "RMK40 an COM2 initialisiert" && h_->Text("Temp") == "25°C";
    })) << h_->Status().toStdString();
    for (const char* variable : {"RMK40_COM2", "RMK40_COM3", "RMK40_COM4"})
        ::unsetenv(variable);
}

TEST_F(ServiceBoard, AThresholdSetWithTheBarArrivesAtTheDevice)
{
    ::setenv("RMK40_NUT_PASSWORD", "geheim", 1);
    StartOnService("leitstand");
    MainWindowHarness& h = *h_;
    ASSERT_EQ(h.Dump()["threshold.2404"], "095");  // 35 °C
    QSlider* bar = h.Child<QSlider>("TAlarmBar");
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Up);  // towards the top: the higher threshold
    EXPECT_EQ(h.window->Settings().TempAlarm, 1);
    ASSERT_TRUE(h.WaitForWrites());
    EXPECT_EQ(h.Dump()["threshold.2404"], "104") << "40 °C";
    EXPECT_TRUE(h.TickUntil([&] { return h.Text("TAlarm") == "40°C"; }));
}

// rmk40d answers a wrong password late, later at each failure in a row: the
// board says the login was refused, not that the service went silent, and
// the bar goes back to the device's step.
TEST_F(ServiceBoard, AWriteWithAWrongPasswordSaysTheLoginWasRefused)
{
    ::setenv("RMK40_NUT_PASSWORD", "falsch", 1);
    StartOnService("leitstand");
    MainWindowHarness& h = *h_;
    QSlider* bar = h.Child<QSlider>("TAlarmBar");
    bar->setFocus();
    for (int attempt = 1; attempt <= 3; ++attempt) {  // the third refusal comes after 4 s
        QTest::keyClick(bar, Qt::Key_Up);
        ASSERT_TRUE(h.WaitForWrites());
        EXPECT_EQ(h.Status(),
                  "Temperaturalarm 40°C nicht gesetzt: Anmeldung abgelehnt: Passwort falsch oder keine "
                  "Schreibberechtigung")
            << attempt;
        EXPECT_EQ(h.Text("TAlarm"), "35°C") << attempt;
    }
    EXPECT_EQ(h.Dump()["threshold.2404"], "095");
    EXPECT_TRUE(h.TickUntil([&] { return h.Text("Temp") == "25°C"; })) << "the connection stays";
}

TEST_F(ServiceBoard, ANameWrittenInTheNamesDialogReadsBack)
{
    ::setenv("RMK40_NUT_PASSWORD", "geheim", 1);
    StartOnService("leitstand");
    MainWindowHarness& h = *h_;
    QString shownAfterWrite;
    // Set up before MName(), which brings up the modal dialog. The text is copied out so that it
    // can be checked after the dialog is done.
    WhenModal([&shownAfterWrite](QWidget* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("D1Name"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QStringLiteral("Brandmelder"));
        edit->setText(QStringLiteral("Brandmelder Süd"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("NameSet")), Qt::LeftButton);
        shownAfterWrite = edit->text();
    });
    h.window->MName();
    EXPECT_EQ(shownAfterWrite, QStringLiteral("Brandmelder Süd")) << "the dialog shows what was read back";
    // The device stores one Latin-1 byte for "ü", fc. The literal is split because the "d" would
    // otherwise be read as a further hex digit.
    EXPECT_EQ(h.Dump()["name.1210"],
              "Brandmelder S\xfc"
              "d");
    EXPECT_EQ(h.Text("ATD1"), QStringLiteral("Brandmelder Süd"));
}

}  // namespace
}  // namespace rmk40::test
