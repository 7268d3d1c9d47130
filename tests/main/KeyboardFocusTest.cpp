// Where the keyboard focus stands on the board: at start on "Beenden", so
// that a stray key changes no threshold of the device, and wherever it
// stands, the control shows it.

#include "MainWindowHarness.h"

#include "tests/support/QtWaitFor.h"

#include <QImage>
#include <QPushButton>
#include <QSlider>

namespace rmk40::test {
namespace {

// The board shown and active, as the operator finds it after the start.
void StartShown(MainWindowHarness& h)
{
    h.Start();
    h.window->show();
    // The port dialog's activation and its end reach the window system after
    // it closed; on a loaded machine the board is active only once they are
    // through.
    ASSERT_TRUE(WaitWithEvents([&h] { return QApplication::activeWindow() == h.window.get(); }))
        << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
}

QList<QWidget*> FocusChain(QWidget& window)
{
    QList<QWidget*> chain;
    for (QWidget* w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&window) && w->isEnabled())
            chain << w;
    return chain;
}

std::vector<int> BarSteps(MainWindowHarness& h)
{
    std::vector<int> steps;
    for (const char* bar : {"FanBar", "TAlarmBar", "HumAlarmBar"})
        steps.push_back(h.Child<QSlider>(bar)->value());
    return steps;
}

TEST(KeyboardFocus, StartsOnBeendenAndAStrayKeyChangesNoThreshold)
{
    MainWindowHarness h;
    StartShown(h);
    QWidget* start = QApplication::focusWidget();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->objectName(), "Cancel");

    const std::vector<int> before = BarSteps(h);
    for (const Qt::KeyboardModifier modifier : {Qt::NoModifier, Qt::MetaModifier}) {
        for (const Qt::Key key :
             {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End}) {
            start->setFocus();
            QTest::keyClick(QApplication::focusWidget(), key, modifier);
        }
    }
    // The desktop's Super keys, however often: not even a bar that got the
    // focus meanwhile takes them.
    for (int i = 0; i < 4; ++i)
        for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right})
            QTest::keyClick(QApplication::focusWidget(), key, Qt::MetaModifier);
    EXPECT_EQ(BarSteps(h), before);
    EXPECT_FALSE(h.window->State().SettingsChanged);
    EXPECT_EQ(h.window->Settings().TempFan, 0);
}

// However the focus came there (the start, a click, the Tab key), the
// focused control and its surroundings are drawn differently from the same
// place without the focus: a control may draw its own mark or carry a focus
// frame around it.
TEST(KeyboardFocus, EveryFocusedControlShowsAMark)
{
    MainWindowHarness h;
    StartShown(h);
    const QList<QWidget*> chain = FocusChain(*h.window);
    ASSERT_GE(chain.size(), 4);  // three bars and "Beenden"
    for (QWidget* control : chain) {
        QWidget* other = control == chain.first() ? chain.last() : chain.first();
        const QRect around
            = QRect(control->mapTo(h.window.get(), QPoint(0, 0)), control->size()).adjusted(-4, -4, 4, 4);
        for (const Qt::FocusReason reason : {Qt::OtherFocusReason, Qt::MouseFocusReason, Qt::ActiveWindowFocusReason}) {
            other->setFocus(reason);
            const QImage without = h.window->grab(around).toImage();
            control->setFocus(reason);
            ASSERT_TRUE(control->hasFocus()) << control->objectName().toStdString();
            EXPECT_NE(h.window->grab(around).toImage(), without)
                << control->objectName().toStdString() << " " << reason;
        }
    }
}

}  // namespace
}  // namespace rmk40::test
