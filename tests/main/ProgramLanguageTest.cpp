// The program speaks the desktop's language: English where the locale asks
// for it, its own German otherwise; what it keeps in files stays German. The
// window test runs twice, in German and with the desktop asking for English
// (RMK40_TEST_LANGUAGE=en: the English.* tests of CMakeLists, with the text
// fit of every window).

#include "MainWindowHarness.h"
#include "tests/support/AccessibleTree.h"

#include "app/main/PortReasons.h"
#include "app/main/ProgramLanguage.h"
#include "app/platform/ShownFileResult.h"
#include "app/platform/WireText.h"
#include "components/JLLabel.h"

#include <QAction>
#include <QDir>
#include <QMenuBar>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

namespace rmk40::test {
namespace {

TEST(ProgramLanguage, TheFirstLanguageAskedForThatTheProgramSpeaksIsChosen)
{
    struct Case {
        QStringList asked;
        QLocale::Language chosen;
    };
    const Case cases[] = {
        {{"de-DE", "de-Latn-DE", "de"}, QLocale::German},
        {{"en-US", "en-Latn-US", "en"}, QLocale::English},
        {{"en-GB"}, QLocale::English},
        {{"fr-FR", "fr"}, QLocale::German},         // neither: the program's own
        {{"fr", "en", "de-DE"}, QLocale::English},  // LANGUAGE=fr:en
        {{"de-AT", "en"}, QLocale::German},
        {{"C"}, QLocale::German},
        {{}, QLocale::German},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgramLanguageFor(c.asked), c.chosen) << c.asked.join(QLatin1Char(':')).toStdString();
}

// What the board shows in one language: the design's texts, the program's
// own and Qt's.
struct ShownTexts {
    QString temperature;
    QString alarmTable;
    QStringList menus;
    QString status;
    QString banner;
    QString fanForced;  // the fan's item once the demonstration forced it
    QString yes;
};

const ShownTexts kGerman {
    "Temperatur:",
    "Alarm-Tabelle",
    {"Datei", "Geräte-Setup", "LOG-Files", "Programm", "Hilfe"},
    "Demo-Modus ohne RMK40",
    "Demo-Modus",
    "Lüfter AUTO",
    "&Ja",
};
const ShownTexts kEnglish {
    "Temperature:",
    "Alarm Table",
    {"File", "Device Setup", "LOG Files", "Program", "Help"},
    "Demo mode without RMK40",
    "Demo Mode",
    "Fan AUTO",
    "&Yes",
};

QStringList MenuTitles(QMainWindow& window)
{
    QStringList titles;
    for (QAction* menu : window.menuBar()->actions())
        titles << menu->text();
    return titles;
}

TEST(ProgramLanguage, TheWindowSpeaksTheLanguageTheDesktopAsksFor)
{
    const bool english = qgetenv("LANGUAGE").startsWith("en");
    const ShownTexts& expected = english ? kEnglish : kGerman;
    MainWindowHarness h;
    h.Start();  // the port dialog closed: the demonstration
    EXPECT_EQ(h.Text("LabelTemperatur"), expected.temperature);
    EXPECT_EQ(h.Text("LabelAlarmTabelle"), expected.alarmTable);
    EXPECT_EQ(MenuTitles(*h.window), expected.menus);
    EXPECT_EQ(h.Status(), expected.status);
    EXPECT_EQ(h.Child<TRotateLabel>("DemoModus")->text(), expected.banner);
    h.window->FanSet();
    EXPECT_EQ(h.window->findChild<QAction*>("FanSetM")->text(), expected.fanForced);
    QMessageBox box(QMessageBox::Question, QStringLiteral("RMK40"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), expected.yes);

    // For a look by eye at how the texts fit.
    h.window->show();
    const QString artifacts = QStringLiteral(RMK40_ARTIFACT_DIR);
    QDir().mkpath(artifacts);
    EXPECT_TRUE(h.window->grab().save(
        artifacts + (english ? QStringLiteral("/main-demo-en.png") : QStringLiteral("/main-demo-de.png"))));

    // The demonstration's cabinet keeps the design's names, which the
    // settings file takes, in German in either language.
    EXPECT_EQ(AnsweredText(h.window->Cabinet().ReadName(NamedInput::Digital1)), QStringLiteral("Rauchgas-Melder"));
}

// The messages about files and ports that the layers below the windows make
// in German are shown in the program's language; the results keep German.
TEST(ProgramLanguage, FileAndPortMessagesAreShownInTheProgramsLanguage)
{
    struct Case {
        QLocale::Language language;
        FileResult result;
        QString shown;
    };
    const Case cases[] = {
        {QLocale::English, FileResult::CannotWrite("/srv/RMK40.INI", ENOSPC),
         "Cannot write to /srv/RMK40.INI: no space left on the disk"},
        {QLocale::English, FileResult::CannotOpen("/srv/RMK40ERR.LOG", ENOENT),
         "Cannot open file /srv/RMK40ERR.LOG: file or folder not found"},
        {QLocale::English, FileResult::CannotWrite("/srv/100%1.png"), "Cannot write to /srv/100%1.png"},
        {QLocale::English, FileResult::Failure("Abgebrochen"), "Abgebrochen"},
        {QLocale::German, FileResult::CannotWrite("/srv/RMK40.INI", ENOSPC),
         "Kann nicht nach /srv/RMK40.INI schreiben: kein Speicherplatz mehr auf dem Datenträger"},
    };
    for (const Case& c : cases) {
        UseProgramLanguage(c.language);
        EXPECT_EQ(ShownText(c.result), c.shown);
    }
    UseProgramLanguage(QLocale::English);
    EXPECT_EQ(PortReasonText("/dev/ttyS0", EACCES),
              "/dev/ttyS0: Permission denied \u2014 is the user in the group dialout?");
    EXPECT_EQ(PortReasonText("/dev/ttyS0", EOVERFLOW),
              QStringLiteral("/dev/ttyS0: ") + QString::fromLocal8Bit(std::strerror(EOVERFLOW)));
    UseProgramLanguage(QLocale::German);
    EXPECT_EQ(PortReasonText("/dev/ttyS0", EACCES),
              "/dev/ttyS0: Keine Berechtigung \u2014 ist der Benutzer in der Gruppe dialout?");
}

}  // namespace
}  // namespace rmk40::test
