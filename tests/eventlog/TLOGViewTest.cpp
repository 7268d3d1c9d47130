#include "app/eventlog/TLOGView.h"

#include "app/eventlog/EventLog.h"
#include "tests/support/AccessibleTree.h"
#include "tests/support/PlatformFakes.h"
#include "tests/support/ScopedCurrentDirectory.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "tests/support/ModalDialogs.h"

#include <gtest/gtest.h>

#include <functional>

namespace rmk40 {
namespace {

class TLOGViewTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(directory_.IsValid()); }

    QPlainTextEdit* Memo() const { return view_.findChild<QPlainTextEdit*>("LOGMemo"); }
    QPushButton* Ok() const { return view_.findChild<QPushButton*>("BitBtn1"); }

    test::ScopedCurrentDirectory directory_;
    test::FixedClock clock_ {QDateTime(QDate(1999, 12, 21), QTime(14, 5, 9))};
    EventLog log_ {clock_, DateTimeFormat(QLocale(QLocale::German, QLocale::Germany))};
    TLOGView view_ {log_};
};

TEST_F(TLOGViewTest, Design)
{
    EXPECT_EQ(view_.windowTitle(), QStringLiteral("RMK40 - LOGView"));
    ASSERT_NE(Memo(), nullptr);
    ASSERT_NE(Ok(), nullptr);
    EXPECT_EQ(Memo()->geometry(), QRect(8, 8, 409, 233));
    EXPECT_EQ(Ok()->pos(), QPoint(336, 248));
    EXPECT_EQ(Ok()->text(), QStringLiteral("OK"));
    EXPECT_EQ(Memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(Memo()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_FALSE(Memo()->isReadOnly());
    // The client area of the 435 x 300 window; the button's lower edge meets it.
    EXPECT_EQ(view_.minimumSize(), QSize(427, 273));
    EXPECT_EQ(view_.maximumSize(), QSize(427, 273));
    EXPECT_EQ(Ok()->geometry().bottom() + 1, 273);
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
    EXPECT_EQ(Memo()->toPlainText(), QString::fromUtf8("Cleared on 21.12.99 at 14:05:09 o´clock !\n"));
}

TEST_F(TLOGViewTest, LoadReplacesTheText)
{
    Memo()->setPlainText("typed by the operator");
    ASSERT_TRUE(log_.Append({log_.BeginLine(1, {})}).Ok());
    EXPECT_TRUE(view_.LoadLog().Ok());
    EXPECT_EQ(Memo()->toPlainText(), QStringLiteral("21.12.99 at 14:05:09: Temperatur - Alarm !\n"));
}

TEST_F(TLOGViewTest, LoadOfAMissingFileGivesTheErrorText)
{
    EXPECT_EQ(view_.LoadLog().Text(),
              "Kann Datei RMK40ERR.LOG nicht \xc3\xb6"
              "ffnen: Datei oder Ordner nicht gefunden");
}

TEST_F(TLOGViewTest, ShowLogWithoutFileShowsTheErrorBoxInstead)
{
    QString boxText;
    bool viewerShown = false;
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
    ASSERT_TRUE(QDir().mkdir("RMK40ERR.LOG"));  // takes no line
    ASSERT_FALSE(log_.Append({log_.BeginLine(1, {}), log_.EndLine(1, {})}).Ok());
    ASSERT_EQ(log_.PendingLines(), 2U);
    const QString held = QStringLiteral("[noch nicht geschrieben] 21.12.99 at 14:05:09: Temperatur - Alarm !\n"
                                        "[noch nicht geschrieben] 21.12.99 at 14:05:09: Temperatur - OK !\n");

    QStringList shown;
    const std::function<void(QWidget*)> answer = [&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            shown << box->text();
            test::WhenModal(answer);
            box->accept();
            return;
        }
        shown << Memo()->toPlainText();
        Ok()->click();
    };
    test::WhenModal(answer);
    view_.ShowLog();
    EXPECT_EQ(shown, (QStringList {QString::fromUtf8("Kann Datei RMK40ERR.LOG nicht öffnen: ist ein Ordner"), held}));

    ASSERT_TRUE(QDir().rmdir("RMK40ERR.LOG"));
    QFile file("RMK40ERR.LOG");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Cleared on 21.12.99 at 14:05:09 o\xB4"
               "clock !\r\n");
    file.close();
    EXPECT_TRUE(view_.LoadLog().Ok());
    EXPECT_EQ(Memo()->toPlainText(), QString::fromUtf8("Cleared on 21.12.99 at 14:05:09 o´clock !\n") + held);
    EXPECT_EQ(log_.PendingLines(), 2U);  // showing writes nothing
}

}  // namespace
}  // namespace rmk40
