// The alarm table found in the main window's design from the catalogue.

#include "MainWindowHarness.h"

#include "app/main/AlarmBoard.h"
#include "components/sled.h"

#include <QLabel>

#include <set>
#include <stdexcept>

namespace rmk40::test {
namespace {

// Where the design places them and what they say is the generator's (its
// check in CI compares the design with the catalogue); the board's part is
// finding each source's own lamp and caption.
TEST(AlarmBoard, EachSourceFindsItsOwnLedAndCaption)
{
    MainWindowHarness h;
    const AlarmBoard board(*h.window);
    std::set<const QWidget*> seen;
    for (const AlarmBoardEntry& entry : board.All()) {
        SCOPED_TRACE(std::string(entry.Source->MachineName));
        EXPECT_EQ(entry.Led->objectName().toStdString(), entry.Source->Led);
        EXPECT_EQ(entry.Caption->objectName().toStdString(), entry.Source->Caption);
        EXPECT_EQ(&board.Of(*entry.Source), &entry);
        EXPECT_TRUE(seen.insert(entry.Led).second && seen.insert(entry.Caption).second) << "shared with another source";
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
