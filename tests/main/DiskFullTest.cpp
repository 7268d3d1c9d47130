// A full disk under the running monitor: the failed settings save is told and
// keeps the old file. Event lines on a full disk are the event log's
// (EventLogTest.AFullDiskKeepsWholeLinesAndTheLinesFollowLater); the window
// adds only telling the fault once and writing the kept lines on a later tick,
// the same for any log that takes no line
// (DevicePolling.UnwritableEventLogIsToldWhilePollingGoesOn).

#include "MainWindowHarness.h"

#include "../support/SmallTmpfs.h"

#include <QDir>
#include <QSlider>

namespace rmk40::test {
namespace {

TEST(DiskFull, SaveThatDoesNotFitIsToldAndTheOldFileStaysWhole)
{
    MainWindowHarness h;
    SmallTmpfs disk(h.dir.Path());
    RMK40_REQUIRE_MOUNTED(disk);
    const QString ini = h.dir.FilePath(QStringLiteral("RMK40.INI"));
    const QByteArray old = "[RMK40 Grenzwerte]\r\nTempFan=0\r\n";
    ASSERT_TRUE(WriteFileBytes(ini, old));
    h.Start();
    h.window->show();
    h.window->Timer2().start();
    ASSERT_TRUE(disk.Fill());
    QSlider* bar = h.Child<QSlider>("FanBar");
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Up);

    QString error;
    WhenModal([&error](QWidget* prompt) {
        AnswerMessageBox(&error);
        QTest::mouseClick(FindControl<QPushButton>(*prompt, "Ja"), Qt::LeftButton);
    });
    h.window->Closed();
    // The file with its folder (the settings path keeps its doubled
    // separator), and why.
    EXPECT_EQ(error,
              QStringLiteral("Kann nicht nach ") + QDir::currentPath() + QStringLiteral("//RMK40.INI")
                  + QStringLiteral(" schreiben: kein Speicherplatz mehr auf dem Datenträger"));
    EXPECT_TRUE(h.window->isVisible());
    EXPECT_TRUE(h.window->Timer2().isActive());
    EXPECT_EQ(FileBytes(ini), old);
    EXPECT_EQ(QDir().entryList(QDir::Files | QDir::Hidden), (QStringList {".filler", "RMK40.INI"}));  // no stray file

    // With space again, "Beenden" offers the prompt again and the save goes through.
    ASSERT_TRUE(disk.Free());
    WhenModal([](QWidget* prompt) { QTest::mouseClick(FindControl<QPushButton>(*prompt, "Ja"), Qt::LeftButton); });
    h.window->Closed();
    EXPECT_FALSE(h.window->isVisible());
    EXPECT_TRUE(FileBytes(ini).contains("TempFan=1"));
}

}  // namespace
}  // namespace rmk40::test
