// The alarm table found in the main window's design from the catalogue.

#include "MainWindowHarness.h"

#include "app/main/AlarmBoard.h"
#include "app/platform/WireText.h"
#include "components/sled.h"

#include <QLabel>

#include <stdexcept>

namespace rmk40::test {
namespace {

TEST(AlarmBoard, EverySourceHasItsLedAndItsDesignCaption)
{
    MainWindowHarness h;
    const AlarmBoard board(*h.window);
    for (const AlarmBoardEntry& entry : board.All()) {
        SCOPED_TRACE(std::string(entry.Source->MachineName));
        EXPECT_EQ(entry.Led->objectName().toStdString(), entry.Source->Led);
        EXPECT_EQ(entry.Caption->objectName().toStdString(), entry.Source->Caption);
        EXPECT_EQ(entry.Caption->text(), FromWindows1252(entry.Source->DefaultName));
        EXPECT_EQ(entry.Led->pos(), QPoint(entry.Source->BoardX, entry.Source->BoardY));
        EXPECT_EQ(&board.Of(*entry.Source), &entry);
    }
}

// A design without one of them fails at once, naming what is missing.
TEST(AlarmBoard, ADesignLackingALedOrACaptionFailsClearly)
{
    QWidget design;
    design.setObjectName(QStringLiteral("Bare"));
    try {
        AlarmBoard board(design);
        FAIL() << "a bare design passed";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "the window design Bare lacks LEDHum");
    }

    auto* led = new TLED(&design);
    led->setObjectName(QStringLiteral("LEDHum"));
    try {
        AlarmBoard board(design);
        FAIL() << "a design with one LED passed";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "the window design Bare lacks ATHum");
    }
}

}  // namespace
}  // namespace rmk40::test
