// Shutdown with and without the save prompt, the event log's clear command,
// help, and screenshots of the board.

#include "MainWindowHarness.h"

#include "app/platform/HelpWindow.h"
#include "cabinet/PortProbe.h"

#include <QDir>
#include <QImage>
#include <QPointer>
#include <QSlider>
#include <QTextBrowser>
#include <QTimer>

namespace rmk40::test {
namespace {

void MoveFanBarUp(MainWindowHarness& h)
{
    QSlider* bar = h.Child<QSlider>("FanBar");
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Up);
}

void AnswerSavePrompt(const char* button)
{
    WhenModal([button](QWidget* prompt) {
        ASSERT_EQ(prompt->objectName(), "TForm5");
        QTest::mouseClick(FindControl<QPushButton>(*prompt, button), Qt::LeftButton);
    });
}

QString IniPath(const MainWindowHarness& h)
{
    return h.dir.FilePath(QStringLiteral("RMK40.INI"));
}

TEST(Shutdown, NothingChangedEndsWithoutPromptAndFreesThePort)
{
    MainWindowHarness h(1);
    h.Start(QStringLiteral("COM1"));
    h.window->show();
    h.window->Closed();
    EXPECT_FALSE(h.window->isVisible());
    EXPECT_FALSE(QFile::exists(IniPath(h)));
    EXPECT_EQ(h.screenSaver.restoreCalls, 1);
    EXPECT_TRUE(cabinet::ProbePort(0).Opens());  // RMK40Close released it
}

TEST(Shutdown, NoKeepsTheFileAndYesWritesEverySection)
{
    {
        MainWindowHarness h;
        h.Start();
        h.window->show();
        MoveFanBarUp(h);
        AnswerSavePrompt("Nein");
        h.window->Closed();
        EXPECT_FALSE(h.window->isVisible());
        EXPECT_FALSE(QFile::exists(IniPath(h)));
    }
    MainWindowHarness h;
    h.screenSaver.active = false;
    h.Start();
    h.window->show();
    MoveFanBarUp(h);
    AnswerSavePrompt("Ja");
    h.window->Closed();
    EXPECT_FALSE(h.window->isVisible());
    const QByteArray ini = FileBytes(IniPath(h));
    for (const char* section : {"[RMK40 Grenzwerte]", "[RMK40 Mitschnitt]", "[RMK40 Reaktionen]", "[RMK40 Rea_Enable]"})
        EXPECT_TRUE(ini.contains(section)) << section;
    EXPECT_TRUE(ini.contains("TempFan=1"));
    EXPECT_EQ(h.screenSaver.restoreCalls, 0);  // it was not active before
}

TEST(Shutdown, ReadOnlySettingsFileKeepsTheProgramOpen)
{
    MainWindowHarness h;
    ASSERT_TRUE(WriteFileBytes(IniPath(h), "[RMK40 Grenzwerte]\r\nTempFan=0\r\n"));
    QFile ini(IniPath(h));
    ini.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    h.Start();
    h.window->show();
    h.window->Timer2().start();
    MoveFanBarUp(h);
    QString error;
    WhenModal([&error](QWidget* prompt) {
        AnswerMessageBox(&error);  // the error box that follows the prompt
        QTest::mouseClick(FindControl<QPushButton>(*prompt, "Ja"), Qt::LeftButton);
    });
    h.window->Closed();
    EXPECT_TRUE(error.startsWith("Kann nicht nach ")) << error.toStdString();
    EXPECT_TRUE(error.contains("RMK40.INI schreiben"));
    EXPECT_TRUE(h.window->isVisible());
    EXPECT_TRUE(h.window->Timer2().isActive());  // still watching the cabinet
    EXPECT_EQ(FileBytes(IniPath(h)), "[RMK40 Grenzwerte]\r\nTempFan=0\r\n");
    ini.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

TEST(EventLogCommands, ClearIsRefusedInDemonstrationMode)
{
    MainWindowHarness h;
    ASSERT_TRUE(WriteFileBytes(h.dir.FilePath(QStringLiteral("RMK40ERR.LOG")), "old line\r\n"));
    h.Start();
    QString text, title;
    AnswerMessageBox(&text, &title);
    h.window->CLOGClick();
    EXPECT_EQ(title, "Information");
    EXPECT_EQ(text, QString::fromUtf8("Löschen des LOG-Files im Demo-Modus nicht möglich ! "));
    EXPECT_EQ(h.Log(), "old line\r\n");
}

TEST(EventLogCommands, ClearWithADeviceLeavesOneLine)
{
    MainWindowHarness h(1);
    h.Start(QStringLiteral("COM1"));
    h.window->Timer2().start();
    h.window->CLOGClick();
    EXPECT_EQ(h.Log(),
              "Cleared on 21.12.99 at 14:05:09 o\xb4"
              "clock !\r\n");
    EXPECT_TRUE(h.window->Timer2().isActive());
    h.sim->command("raise temperature");
    h.Tick();
    EXPECT_EQ(h.Log(),
              "Cleared on 21.12.99 at 14:05:09 o\xb4"
              "clock !\r\n"
              "21.12.99 at 14:05:09: Temperatur - Alarm !\r\n");
}

TEST(EventLogCommands, ClearThatCannotWriteLeavesPollingRunningUnderItsBox)
{
    MainWindowHarness h(1);
    h.Start(QStringLiteral("COM1"));
    h.window->Timer2().start();
    ASSERT_TRUE(QDir().mkdir(h.dir.FilePath(QStringLiteral("RMK40ERR.LOG"))));
    QString error;
    bool pollingUnderTheBox = false;
    WhenModal([&](QWidget* modal) {
        pollingUnderTheBox = h.window->Timer2().isActive();
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        error = box->text();
        box->accept();
    });
    h.window->CLOGClick();
    EXPECT_TRUE(error.startsWith("Kann nicht nach " + h.dir.FilePath(EventLog::FileName()) + " schreiben"))
        << error.toStdString();
    EXPECT_TRUE(pollingUnderTheBox);
    EXPECT_TRUE(h.window->Timer2().isActive());
    h.window->Timer2().stop();
}

// The modal window as the kind a step expects; another is a failure and is
// closed, so that the test does not hang.
template <typename Window>
Window* Expected(QWidget* modal)
{
    auto* window = qobject_cast<Window*>(modal);
    if (!window) {
        ADD_FAILURE() << "unexpected modal window " << modal->metaObject()->className();
        modal->close();
    }
    return window;
}

// Runs the steps on the modal windows as they come up, one window each: a
// window still open from the step before is not the next one.
void OnModals(QList<std::function<void(QWidget*)>> steps, QPointer<QWidget> previous = nullptr)
{
    if (steps.isEmpty())
        return;
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, steps, previous]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || (modal == previous && modal->isVisible()))
            return;
        timer->stop();
        timer->deleteLater();
        const std::function<void(QWidget*)> step = steps.takeFirst();
        OnModals(steps, modal);
        step(modal);
    });
    timer->start();
}

// Event lines the log did not take go with the program unless written
// elsewhere: "Beenden" says how many and offers a file; a failed write loses
// nothing and the offer comes again.
TEST(Shutdown, HeldEventLinesAreOfferedForAnotherFile)
{
    MainWindowHarness h(1);
    ASSERT_TRUE(QDir(h.dir.Path()).mkdir(QStringLiteral("RMK40ERR.LOG")));  // takes no line
    h.Start(QStringLiteral("COM1"));
    h.window->show();
    h.sim->command("raise humidity");
    h.sim->command("raise temperature");
    ASSERT_TRUE(
        h.TickUntil([&] { return h.window->Alarms().AlarmState[1] == 1 && h.window->Alarms().AlarmState[0] == 1; }));
    for (QMessageBox* box : h.OpenMessageBoxes())
        box->accept();  // the log's write error, told once

    const QString full = QStringLiteral("/dev/full");  // takes nothing: the disk is full
    const QString chosen = h.dir.FilePath(QStringLiteral("gerettet.LOG"));
    h.fileChooser.answer = full;
    QStringList texts;
    const auto answer = [&texts](const char* button) {
        return [&texts, button](QWidget* modal) {
            auto* box = Expected<QMessageBox>(modal);
            if (!box)
                return;
            texts << box->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QLatin1String(button))
                    b->click();
        };
    };
    // The failed write is told; the operator then chooses another file.
    const auto acknowledge = [&texts, &h, chosen](QWidget* modal) {
        auto* box = Expected<QMessageBox>(modal);
        if (!box)
            return;
        texts << box->text();
        h.fileChooser.answer = chosen;
        box->accept();
    };
    OnModals({answer("&Ja"), acknowledge, answer("&Ja")});
    h.window->Closed();

    EXPECT_FALSE(h.window->isVisible());
    const QString question = QString::fromUtf8("2 Zeile(n) konnten nicht nach RMK40ERR.LOG geschrieben werden.\n"
                                               "In eine andere Datei schreiben ?");
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], question);
    EXPECT_TRUE(texts[1].startsWith("Kann nicht nach " + full + " schreiben")) << texts[1].toStdString();
    EXPECT_EQ(texts[2], question);
    EXPECT_EQ(h.fileChooser.writeCalls, 2);
    EXPECT_EQ(FileBytes(chosen),
              "21.12.99 at 14:05:09: Feuchtigkeit - Alarm !\r\n"
              "21.12.99 at 14:05:09: Temperatur - Alarm !\r\n");
}

TEST(Shutdown, HeldEventLinesGoOnlyWhenTheOperatorSaysNo)
{
    MainWindowHarness h(1);
    ASSERT_TRUE(QDir(h.dir.Path()).mkdir(QStringLiteral("RMK40ERR.LOG")));
    h.Start(QStringLiteral("COM1"));
    h.window->show();
    h.sim->command("raise humidity");
    ASSERT_TRUE(h.TickUntil([&] { return h.window->Alarms().AlarmState[0] == 1; }));
    for (QMessageBox* box : h.OpenMessageBoxes())
        box->accept();
    QString text;
    OnModals({[&text](QWidget* modal) {
        auto* box = Expected<QMessageBox>(modal);
        if (!box)
            return;
        text = box->text();
        QTest::keyClick(box, Qt::Key_Escape);  // "&Nein"
    }});
    h.window->Closed();
    EXPECT_TRUE(text.startsWith(QStringLiteral("1 Zeile(n) konnten nicht"))) << text.toStdString();
    EXPECT_FALSE(h.window->isVisible());
}

// Without a desktop viewer the help comes up in the program's own window,
// which is not modal: the main window and its ticks go on beside it.
TEST(HelpAndAbout, HelpWithoutAViewerShowsTheHelpWindow)
{
    MainWindowHarness h;
    h.helpViewerProgram.clear();
    ASSERT_TRUE(WriteFileBytes(h.dir.FilePath(QStringLiteral("Rmk40.html")),
                               "<html><head><title>Hilfe</title></head><body>Gruppe dialout</body></html>"));
    h.Start();
    h.window->Help();
    EXPECT_TRUE(h.launcher.starts.isEmpty());
    ASSERT_NE(h.help.Window(), nullptr);
    EXPECT_TRUE(h.help.Window()->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(h.help.Window()->Browser().toPlainText().contains(QStringLiteral("Gruppe dialout")));
}

TEST(HelpAndAbout, HelpOpensTheDocumentInTheViewer)
{
    MainWindowHarness h;
    ASSERT_TRUE(WriteFileBytes(h.dir.FilePath(QStringLiteral("Rmk40.html")), "<html></html>"));
    h.Start();
    h.window->Help();
    ASSERT_FALSE(h.launcher.starts.isEmpty());
    EXPECT_EQ(h.launcher.starts.back().program, "xdg-open");
    EXPECT_TRUE(h.launcher.starts.back().arguments.value(0).endsWith("Rmk40.html"));

    EXPECT_EQ(h.help.Window(), nullptr);

    WhenModal([](QWidget* about) {
        EXPECT_EQ(about->windowTitle(), QString::fromUtf8("...Über"));
        QTest::keyClick(about, Qt::Key_Escape);
    });
    h.window->UeberL();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Pictures of the board for people to look at (not compared).
// Pixels of a clear red (a lit alarm lamp) in the window's picture where
// the widget lies.
int RedPixelsOf(const QImage& picture, const QWidget& window, const QWidget& widget)
{
    const QRect area = QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size()) & picture.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            n += c.red() > 160 && c.green() < 80 && c.blue() < 80;
        }
    return n;
}

// The two pictures are kept for a look by eye and measured where the modes
// differ: the banner only in the demonstration, the raised humidity alarm and
// the UPS 2 mains trouble lit red on the device, the temperature lamp not.
TEST(Screenshots, DemonstrationAndDeviceMode)
{
    const QString dir = QStringLiteral(RMK40_ARTIFACT_DIR);
    QDir().mkpath(dir);
    QImage demo;
    QRect banner;
    {
        MainWindowHarness h;
        h.Start();
        h.window->show();
        h.Tick(12);
        demo = h.window->grab().toImage();
        EXPECT_TRUE(demo.save(dir + QStringLiteral("/main-demo.png")));
        auto* label = h.Child<QWidget>("DemoModus");
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->isVisible());
        banner = QRect(label->mapTo(h.window.get(), QPoint(0, 0)), label->size());
    }
    MainWindowHarness h(1);
    h.sim->command("drift on");
    h.sim->command("raise humidity");
    h.sim->command("input ups2-mains on");
    h.Start(QStringLiteral("COM1"));
    h.window->show();
    auto* humidity = h.Child<QWidget>("LEDHum");
    auto* mains = h.Child<QWidget>("LEDMain2");
    auto* temperature = h.Child<QWidget>("LEDTemp");
    ASSERT_TRUE(humidity && mains && temperature);
    QImage device;
    ASSERT_TRUE(h.TickUntil([&] {
        device = h.window->grab().toImage();
        return RedPixelsOf(device, *h.window, *humidity) > 10 && RedPixelsOf(device, *h.window, *mains) > 10;
    }));
    EXPECT_TRUE(device.save(dir + QStringLiteral("/main-device.png")));
    EXPECT_EQ(RedPixelsOf(device, *h.window, *temperature), 0);
    EXPECT_FALSE(h.Child<QWidget>("DemoModus")->isVisible());
    EXPECT_NE(demo.copy(banner), device.copy(banner)) << "the banner shows only in the demonstration";
}

}  // namespace
}  // namespace rmk40::test
