// A full disk under the running monitor: the failed settings save is told and
// keeps the old file, event lines wait and follow when space returns.

#include "MainWindowHarness.h"

#include "../support/SmallTmpfs.h"

#include <QDir>
#include <QSlider>

namespace rmk40::test {
namespace {

// Whole lines of the given total size, each ended by CR LF.
QByteArray LinesOfSize(int size)
{
    QByteArray lines;
    while (lines.size() + 40 <= size)
        lines += QByteArray(38, 'a') + "\r\n";
    return lines + QByteArray(size - lines.size() - 2, 'b') + "\r\n";
}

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
        QTest::mouseClick(prompt->findChild<QPushButton*>(QStringLiteral("Ja")), Qt::LeftButton);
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
    WhenModal([](QWidget* prompt) {
        QTest::mouseClick(prompt->findChild<QPushButton*>(QStringLiteral("Ja")), Qt::LeftButton);
    });
    h.window->Closed();
    EXPECT_FALSE(h.window->isVisible());
    EXPECT_TRUE(FileBytes(ini).contains("TempFan=1"));
}

TEST(DiskFull, EventLinesWaitInMemoryAndFollowWhenSpaceReturns)
{
    MainWindowHarness h(1);
    SmallTmpfs disk(h.dir.Path());
    RMK40_REQUIRE_MOUNTED(disk);
    // Six bytes short of a block: the first line begun fits only in part.
    const QByteArray old = LinesOfSize(4090);
    ASSERT_TRUE(WriteFileBytes(h.dir.FilePath(QStringLiteral("RMK40ERR.LOG")), old));
    h.Start(QStringLiteral("COM1"));
    h.window->show();
    h.Tick();
    ASSERT_TRUE(disk.Fill());

    h.sim->command("raise humidity");
    ASSERT_TRUE(h.TickUntil([&] { return h.window->State().AlarmState[0] == 1; }));
    ASSERT_EQ(h.OpenMessageBoxes().size(), 1);
    EXPECT_TRUE(h.OpenMessageBoxes().first()->text().startsWith("Kann nicht nach "
                                                                + h.dir.FilePath(EventLog::FileName()) + " schreiben"));
    h.OpenMessageBoxes().first()->accept();
    h.sim->command("raise temperature");
    ASSERT_TRUE(h.TickUntil([&] { return h.window->State().AlarmState[1] == 1; }));
    h.sim->command("clear humidity");
    ASSERT_TRUE(h.TickUntil([&] { return h.window->State().AlarmState[0] == 0; }));
    EXPECT_TRUE(h.OpenMessageBoxes().isEmpty());  // told once for the lasting fault
    EXPECT_EQ(h.Log(), old);                      // no line cut in half

    ASSERT_TRUE(disk.Free());
    h.Tick();
    EXPECT_EQ(h.Log(),
              old
                  + "21.12.99 at 14:05:09: Feuchtigkeit - Alarm !\r\n"
                    "21.12.99 at 14:05:09: Temperatur - Alarm !\r\n"
                    "21.12.99 at 14:05:09: Feuchtigkeit - OK !\r\n");
    EXPECT_TRUE(h.OpenMessageBoxes().isEmpty());
}

}  // namespace
}  // namespace rmk40::test
