/*
 * Drives the log viewer dialog against a real file in a directory of its own, with the clock
 * standing still so that stamps are predictable. Tests prepare the file either by writing bytes or
 * through the event log, load it into the view and compare the text shown. Where the dialog runs
 * modally, a handler is registered beforehand, because the call that shows it does not return
 * until something closes it. Further tests cover layout, editing, accessible names, error texts
 * and lines still waiting to be written.
 */
#include "app/eventlog/TLOGView.h"

#include "app/eventlog/EventLog.h"
#include "tests/support/AccessibleTree.h"
#include "tests/support/FindControl.h"
#include "tests/support/PlatformFakes.h"
#include "tests/support/QtFiles.h"
#include "tests/support/ScopedCurrentDirectory.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include "tests/support/ModalDialogs.h"

#include <gtest/gtest.h>

#include <functional>

namespace rmk40 {
namespace {

class TLOGViewTest : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, so no test goes on to create or read the log by
    // its relative name in some other directory.
    void SetUp() override { ASSERT_TRUE(directory_.IsValid()); }

    QPlainTextEdit* Memo() const { return test::FindControl<QPlainTextEdit>(view_, "LOGMemo"); }
    QPushButton* Ok() const { return test::FindControl<QPushButton>(view_, "BitBtn1"); }

    // The order of these members matters: the directory is in place before the log and the view
    // are built, and each later member is constructed from an earlier one. Destruction runs in
    // reverse, so the view goes before the log and the log before the clock.
    test::ScopedCurrentDirectory directory_;
    test::FixedClock clock_ {QDateTime(QDate(1999, 12, 21), QTime(14, 5, 9))};
    EventLog log_ {clock_, DateTimeFormat(QLocale(QLocale::German, QLocale::Germany))};
    TLOGView view_ {log_};
};

TEST_F(TLOGViewTest, TitleAndAWindowThatKeepsItsSize)
{
    EXPECT_EQ(view_.windowTitle(), QStringLiteral("RMK40 - LOGView"));
    EXPECT_EQ(Ok()->text(), QStringLiteral("OK"));
    // Equal minimum and maximum sizes leave the operator nothing to resize.
    EXPECT_EQ(view_.minimumSize(), view_.maximumSize());
}

// Not the design's numbers again, but what they are for: the button shows
// whole beside the text, a long line wraps instead of scrolling sideways, the
// scroll bar is there even for a short log, and scrolling reaches every line.
TEST_F(TLOGViewTest, ALongLogWrapsAndScrollsFromItsFirstLineToItsLast)
{
    // The 300 letters contain no space, so wrapping at word boundaries alone would not be enough
    // to fit them. The 40 lines after them make the text taller than the window.
    QByteArray bytes = "first line\r\n" + QByteArray(300, 'w') + "\r\n";
    for (int line = 0; line < 40; ++line)
        bytes += "21.12.99 at 14:05:09: Temperatur - Alarm !\r\n";
    bytes += "last line\r\n";
    ASSERT_TRUE(test::WriteFileBytes("RMK40ERR.LOG", bytes));
    ASSERT_TRUE(view_.LoadLog().Ok());
    view_.show();
    // Geometry and scroll ranges are measured below, and they are settled only once the shown
    // window has been laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));

    const QRect button = Ok()->geometry();
    EXPECT_TRUE(view_.rect().contains(button)) << "the button lies outside the window";
    EXPECT_FALSE(button.intersects(Memo()->geometry())) << "the button covers the text";
    EXPECT_LE(Ok()->fontMetrics().horizontalAdvance(Ok()->text()), button.width());
    EXPECT_TRUE(view_.rect().contains(Memo()->geometry()));

    // A maximum of 0 means there is nothing to scroll to sideways.
    EXPECT_EQ(Memo()->horizontalScrollBar()->maximum(), 0) << "the long line does not wrap";
    QScrollBar* scroll = Memo()->verticalScrollBar();
    ASSERT_TRUE(scroll->isVisible());
    // With a maximum of 0 the later jump to the end would move nothing, and the checks after it
    // would mean little.
    ASSERT_GT(scroll->maximum(), 0);
    // Tells whether the first or last line lies within the visible area. The cursor goes to the
    // start of its line because that point is at the left edge, whichever way a long line wraps.
    const auto lineShown = [this](QTextCursor::MoveOperation where) {
        QTextCursor cursor(Memo()->document());
        cursor.movePosition(where);
        cursor.movePosition(QTextCursor::StartOfBlock);
        // The text ends with a line break, which leaves an empty block at the end of the document.
        // The last line with words is the block before it.
        if (where == QTextCursor::End)
            cursor.movePosition(QTextCursor::PreviousBlock);
        return Memo()->viewport()->rect().contains(Memo()->cursorRect(cursor).center());
    };
    EXPECT_TRUE(lineShown(QTextCursor::Start));
    // The end must be out of sight before scrolling, otherwise seeing it afterwards would prove
    // nothing.
    EXPECT_FALSE(lineShown(QTextCursor::End));
    scroll->setValue(scroll->maximum());
    EXPECT_FALSE(lineShown(QTextCursor::Start));
    EXPECT_TRUE(lineShown(QTextCursor::End)) << "scrolled down, the last line shows";

    // A short log keeps the bar: the text does not jump sideways.
    const int textWidth = Memo()->viewport()->width();
    ASSERT_TRUE(test::WriteFileBytes("RMK40ERR.LOG", "one line\r\n"));
    ASSERT_TRUE(view_.LoadLog().Ok());
    // Loading can leave layout work in the event queue. It has to be delivered before the bar and
    // the width are measured again.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(scroll->isVisible());
    EXPECT_EQ(Memo()->viewport()->width(), textWidth);
}

TEST_F(TLOGViewTest, TheOperatorCanTypeIntoTheText)
{
    ASSERT_TRUE(test::WriteFileBytes("RMK40ERR.LOG", "one line\r\n"));
    ASSERT_TRUE(view_.LoadLog().Ok());
    // The end of the text is the empty block after the final line break, so the typed word becomes
    // the last thing in it. A read-only field would ignore the keys and fail the check.
    Memo()->moveCursor(QTextCursor::End);
    QTest::keyClicks(Memo(), "Notiz");
    EXPECT_TRUE(Memo()->toPlainText().endsWith("Notiz"));
}

TEST_F(TLOGViewTest, ScreenReaderHearsTheTitleAndTheButtonText)
{
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&view_)->text(QAccessible::Name),
              QStringLiteral("RMK40 - LOGView"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Ok())->text(QAccessible::Name), QStringLiteral("OK"));
    test::ExpectNamesFromTheScreen(view_);
}

TEST_F(TLOGViewTest, LoadAfterClearShowsTheOneLine)
{
    ASSERT_TRUE(log_.Clear().Ok());
    EXPECT_TRUE(view_.LoadLog().Ok());
    // The line ending in the file shows up as one newline at the end of the text.
    EXPECT_EQ(Memo()->toPlainText(), QString::fromUtf8("Cleared on 21.12.99 at 14:05:09 o´clock !\n"));
}

TEST_F(TLOGViewTest, LoadReplacesTheText)
{
    Memo()->setPlainText("typed by the operator");
    // The caption may stay empty because position 1 has a fixed wording, Temperatur.
    ASSERT_TRUE(log_.Append({log_.BeginLine(1, {})}).Ok());
    EXPECT_TRUE(view_.LoadLog().Ok());
    // Comparing the whole text, not just looking for the new line, shows that the earlier text is
    // gone.
    EXPECT_EQ(Memo()->toPlainText(), QStringLiteral("21.12.99 at 14:05:09: Temperatur - Alarm !\n"));
}

TEST_F(TLOGViewTest, LoadOfAMissingFileGivesTheErrorText)
{
    // The literal is split after the escape because a following f is a hexadecimal digit and would
    // be read as part of it.
    EXPECT_EQ(view_.LoadLog().Text(),
              "Kann Datei RMK40ERR.LOG nicht \xc3\xb6"
              "ffnen: Datei oder Ordner nicht gefunden");
}

TEST_F(TLOGViewTest, ShowLogWithoutFileShowsTheErrorBoxInstead)
{
    QString boxText;
    bool viewerShown = false;
    // Must be registered before ShowLog, which blocks in the dialog's own event loop. The handler
    // notes which window came up and closes it so that the call can return.
    test::WhenModal([&](QWidget* modal) {
        viewerShown = modal == &view_;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxText = box->text();
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
        }
        modal->close();
    });
    view_.ShowLog();
    EXPECT_FALSE(viewerShown);
    EXPECT_EQ(boxText, QString::fromUtf8("Kann Datei RMK40ERR.LOG nicht öffnen: Datei oder Ordner nicht gefunden"));
}

TEST_F(TLOGViewTest, ShowLogIsModalAndOkClosesIt)
{
    ASSERT_TRUE(log_.Clear().Ok());
    QString shownText;
    test::WhenModal([&](QWidget* modal) {
        ASSERT_EQ(modal, &view_);
        // The text is copied while the dialog is open, so it is what the operator would see and
        // not what is left after closing.
        shownText = Memo()->toPlainText();
        Ok()->click();
    });
    view_.ShowLog();
    EXPECT_FALSE(view_.isVisible());
    EXPECT_EQ(view_.result(), QDialog::Accepted);
    EXPECT_TRUE(shownText.startsWith("Cleared on "));
}

TEST_F(TLOGViewTest, TypedTextIsNeverSaved)
{
    ASSERT_TRUE(log_.Clear().Ok());
    // Reading inside a lambda closes the file again before the dialog works with it.
    const QByteArray before = [] {
        QFile file("RMK40ERR.LOG");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    test::WhenModal([&](QWidget*) {
        Memo()->appendPlainText("operator's note");
        Ok()->click();
    });
    view_.ShowLog();

    QFile file("RMK40ERR.LOG");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    // The next opening shows the file again.
    EXPECT_TRUE(view_.LoadLog().Ok());
    EXPECT_FALSE(Memo()->toPlainText().contains("operator's note"));
}

// Lines the file did not take are shown after its text, marked, also when
// the file cannot be read (after the error box).
TEST_F(TLOGViewTest, HeldLinesAreShownMarked)
{
    // A directory under the log's name makes opening it as a file fail, for writing as well as for
    // reading. That gives both the refused lines and the error box from one obstacle.
    ASSERT_TRUE(QDir().mkdir("RMK40ERR.LOG"));  // takes no line
    ASSERT_FALSE(log_.Append({log_.BeginLine(1, {}), log_.EndLine(1, {})}).Ok());
    ASSERT_EQ(log_.PendingLines(), 2U);
    const QString held = QStringLiteral("[noch nicht geschrieben] 21.12.99 at 14:05:09: Temperatur - Alarm !\n"
                                        "[noch nicht geschrieben] 21.12.99 at 14:05:09: Temperatur - OK !\n");

    QStringList shown;
    // A named std::function is needed because the handler registers itself again, which a lambda
    // held in auto cannot do from its own body.
    const std::function<void(QWidget*)> answer = [&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            shown << box->text();
            // Registered before the box is accepted, since accepting it lets ShowLog go on to the
            // viewer, which needs an answer too.
            test::WhenModal(answer);
            box->accept();
            return;
        }
        shown << Memo()->toPlainText();
        Ok()->click();
    };
    test::WhenModal(answer);
    view_.ShowLog();
    // The list also fixes the order: first the error box, then the viewer with nothing but the
    // held lines.
    EXPECT_EQ(shown, (QStringList {QString::fromUtf8("Kann Datei RMK40ERR.LOG nicht öffnen: ist ein Ordner"), held}));

    ASSERT_TRUE(QDir().rmdir("RMK40ERR.LOG"));
    QFile file("RMK40ERR.LOG");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The accent is the single byte B4 in the file, yet it must appear as the proper character in
    // the view. The literal is split because the c of clock would otherwise extend the escape.
    file.write("Cleared on 21.12.99 at 14:05:09 o\xB4"
               "clock !\r\n");
    // Closing flushes the bytes, so that the load below finds them in the file.
    file.close();
    EXPECT_TRUE(view_.LoadLog().Ok());
    EXPECT_EQ(Memo()->toPlainText(), QString::fromUtf8("Cleared on 21.12.99 at 14:05:09 o´clock !\n") + held);
    EXPECT_EQ(log_.PendingLines(), 2U);  // showing writes nothing
}

}  // namespace
}  // namespace rmk40
