/*
 * Checks how the help document is found and shown. The viewer searches a list of directories,
 * hands the document to the desktop's program, and falls back to its own window when that program
 * is missing, fails to start or ends with a failure. Most tests use a launcher that only records
 * starts, so the end of a program can be reported by hand; others run real scripts to cover the
 * process handling. The default directories, the search for the desktop program and the delivered
 * document have tests of their own.
 */
#include "app/platform/HelpViewer.h"

#include "tests/support/PlatformFakes.h"
#include "tests/support/QtWaitFor.h"
#include "tests/support/ScopedCurrentDirectory.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include "app/platform/DetachedProcessLauncher.h"
#include "app/platform/HelpWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>

#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

#include <gtest/gtest.h>

namespace rmk40 {
namespace {

// Writes a small document under the name the viewer looks for. The window tests look for its title
// and for "Gruppe dialout", so these must stay in step. It returns false if the file can't be
// opened or nothing was written.
bool PutHelpFile(const QString& directory)
{
    QFile file(QDir(directory).filePath(HelpViewer::FileName()));
    return file.open(QIODevice::WriteOnly)
        && file.write("<html><head><meta charset=\"utf-8\"><title>RMK40 Hilfe</title></head>"
                      "<body><h2>Linux</h2><p>Schnittstellen und Gruppe dialout</p></body></html>")
        > 0;
}

class HelpViewerTest : public ::testing::Test {
protected:
    void SetUp() override { }

    // Both functions read the fixture's members when they are called, so a test may change viewer_
    // beforehand. They hold this, so the viewer must not outlive the fixture.
    HelpViewer Viewer()
    {
        return HelpViewer(
            launcher_,
            [this] {
                return QStringList {first_.Path(), second_};
            },
            [this] { return viewer_; });
    }

    test::RecordingProcessLauncher launcher_;
    QString viewer_ = QStringLiteral("xdg-open");
    test::TemporaryFolder first_;
    test::TemporaryFolder blanks_;
    // Built from blanks_ and so declared after it, as members are initialised in the order of
    // declaration.
    const QString second_ = blanks_.SubFolder(QStringLiteral("help dir with blanks"));
};

TEST_F(HelpViewerTest, OpensTheDocumentWithTheDesktopViewer)
{
    // Only the second directory gets the document, so the search also has to pass over the first,
    // which is empty.
    ASSERT_TRUE(PutHelpFile(second_));
    HelpViewer viewer = Viewer();
    EXPECT_TRUE(viewer.Open());
    ASSERT_EQ(launcher_.starts.size(), 1);
    EXPECT_EQ(launcher_.starts[0].program, "xdg-open");
    // The path, blanks included, is one argument: no quoting, no length limit.
    EXPECT_EQ(launcher_.starts[0].arguments, QStringList {QDir(second_).filePath("Rmk40.html")});
    EXPECT_TRUE(launcher_.starts[0].quiet);
    // The desktop program took the document, so no window of our own may exist.
    EXPECT_EQ(viewer.Window(), nullptr);
}

TEST_F(HelpViewerTest, FirstDirectoryWins)
{
    // With the document in both places, the order of the list alone decides.
    ASSERT_TRUE(PutHelpFile(first_.Path()));
    ASSERT_TRUE(PutHelpFile(second_));
    EXPECT_TRUE(Viewer().Open());
    ASSERT_EQ(launcher_.starts.size(), 1);
    EXPECT_EQ(launcher_.starts[0].arguments, QStringList {QDir(first_.Path()).filePath("Rmk40.html")});
}

TEST_F(HelpViewerTest, MissingDocumentStartsNothing)
{
    // With no document in either directory Open reports false, and the desktop program is not
    // started on a path that does not exist.
    EXPECT_FALSE(Viewer().Open());
    EXPECT_TRUE(launcher_.starts.isEmpty());
}

// Without a viewer, or when it cannot be started, the document shows in the
// program's own window, which does not block: Open returns with it open.
TEST_F(HelpViewerTest, NoViewerShowsTheDocumentInTheHelpWindow)
{
    ASSERT_TRUE(PutHelpFile(first_.Path()));
    // The first case has no program to try, so no start is recorded. In the second the start is
    // attempted and recorded, but the launcher reports failure.
    const struct {
        const char* name;
        QString viewer;
        bool starts;
    } cases[] = {{"no viewer", QString(), false}, {"viewer fails to start", QStringLiteral("xdg-open"), true}};
    for (const auto& c : cases) {
        launcher_.starts.clear();
        launcher_.result = false;
        viewer_ = c.viewer;
        HelpViewer viewer = Viewer();
        // True although no desktop program ran: the result tells whether the help was shown, by
        // whichever way.
        EXPECT_TRUE(viewer.Open()) << c.name;
        EXPECT_EQ(launcher_.starts.size(), c.starts ? 1 : 0) << c.name;
        ASSERT_NE(viewer.Window(), nullptr) << c.name;
        EXPECT_TRUE(viewer.Window()->isVisible()) << c.name;
        EXPECT_FALSE(viewer.Window()->isModal()) << c.name;
        EXPECT_EQ(viewer.Window()->windowTitle(), QStringLiteral("RMK40 Hilfe")) << c.name;
        EXPECT_TRUE(viewer.Window()->Browser().toPlainText().contains(QStringLiteral("Gruppe dialout"))) << c.name;
        // A second help command reuses the window.
        HelpWindow* window = viewer.Window();
        EXPECT_TRUE(viewer.Open()) << c.name;
        // Comparing the pointers shows that the second command did not build another window.
        EXPECT_EQ(viewer.Window(), window) << c.name;
    }
}

// The viewer started, but its end tells whether it showed anything.
TEST_F(HelpViewerTest, ViewerEndingWithAFailureGivesWayToTheHelpWindow)
{
    ASSERT_TRUE(PutHelpFile(first_.Path()));
    for (const bool succeeded : {true, false}) {
        launcher_.starts.clear();
        HelpViewer viewer = Viewer();
        EXPECT_TRUE(viewer.Open());
        ASSERT_EQ(launcher_.starts.size(), 1);
        EXPECT_EQ(viewer.Window(), nullptr);
        // The recorded start counts as running until its end is reported, and until then there is
        // no reason to open the window.
        EXPECT_EQ(viewer.ViewersRunning(), 1);
        // Calling an empty std::function throws, so its presence is checked first.
        ASSERT_TRUE(launcher_.starts[0].ended);
        // Plays the end of the program: true for success, false for failure. Either way the count
        // goes back to 0, but only the failure brings up the window.
        launcher_.starts[0].ended(succeeded);
        EXPECT_EQ(viewer.ViewersRunning(), 0);
        ASSERT_EQ(viewer.Window() != nullptr, !succeeded) << succeeded;
        if (!succeeded) {
            EXPECT_TRUE(viewer.Window()->isVisible());
            EXPECT_TRUE(viewer.Window()->Browser().toPlainText().contains(QStringLiteral("Gruppe dialout")));
        }
    }
}

// The desktop's xdg-open as it is without a browser: it exits with 3.
TEST(HelpViewerDesktop, XdgOpenWithoutABrowserOpensTheHelpWindow)
{
    test::TemporaryFolder bin;
    test::TemporaryFolder help;
    ASSERT_TRUE(PutHelpFile(help.Path()));
    // Each script stands in for the desktop program and does nothing but exit: code 3 must open
    // the window, code 0 must not.
    const struct {
        const char* script;
        bool window;
    } cases[] = {{"#!/bin/sh\nexit 3\n", true}, {"#!/bin/sh\nexit 0\n", false}};
    for (const auto& c : cases) {
        QFile program(QDir(bin.Path()).filePath(HelpViewer::ViewerProgram()));
        // The previous pass left the file without write permission for its owner, so it is removed
        // and made anew instead of being opened for writing again.
        program.remove();
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write(c.script);
        // Closing writes out the buffered text, so the script is complete before it is started.
        program.close();
        ASSERT_TRUE(program.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        // The script's directory comes first, so it is found before an xdg-open installed on the
        // machine.
        const test::ScopedEnvironment path("PATH", (bin.Path() + ":" + qEnvironmentVariable("PATH")).toLocal8Bit());
        // The desktop program is used only within a desktop session, which a value in DISPLAY is
        // enough to show.
        const test::ScopedEnvironment display("DISPLAY", "x:0");

        DetachedProcessLauncher launcher;
        // No third argument here, so the viewer looks up the desktop program by itself, in the
        // environment set above.
        HelpViewer viewer(launcher, [&] { return QStringList {help.Path()}; });
        ASSERT_TRUE(viewer.Open()) << c.script;
        // The program's end is learned through the event loop. The outcome of the wait is not
        // used, as the next line checks the count itself.
        test::WaitWithEvents([&viewer] { return viewer.ViewersRunning() == 0; });
        EXPECT_EQ(viewer.ViewersRunning(), 0) << c.script;
        ASSERT_EQ(viewer.Window() != nullptr, c.window) << c.script;
        if (c.window) {
            EXPECT_TRUE(viewer.Window()->isVisible());
        }
    }
}

TEST_F(HelpViewerTest, DirectoryNamedLikeTheDocumentIsSkipped)
{
    // An entry of the right name is not enough, it has to be a file: the search goes on to the
    // second directory.
    ASSERT_TRUE(QDir(first_.Path()).mkdir(HelpViewer::FileName()));
    ASSERT_TRUE(PutHelpFile(second_));
    EXPECT_TRUE(Viewer().Open());
    ASSERT_EQ(launcher_.starts.size(), 1);
    EXPECT_EQ(launcher_.starts[0].arguments, QStringList {QDir(second_).filePath("Rmk40.html")});
}

TEST(HelpViewerDefaults, DesktopViewerNeedsTheProgramOnPathAndADesktopSession)
{
    test::TemporaryFolder bin;
    // Left empty because it is never run: the lookup needs just an executable file of that name.
    QFile program(QDir(bin.Path()).filePath(HelpViewer::ViewerProgram()));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    ASSERT_TRUE(program.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    test::TemporaryFolder empty;

    // The optional values keep a variable that is not set apart from one that is set but empty.
    // Either display variable will do for a session, an empty DISPLAY does not count, and a failed
    // lookup gives an empty string.
    const struct {
        const char* name;
        QString path;
        std::optional<QByteArray> display;
        std::optional<QByteArray> wayland;
        QString expected;
    } cases[] = {
        {"X11", bin.Path(), "x:0", std::nullopt, program.fileName()},
        {"Wayland", bin.Path(), std::nullopt, "wayland-0", program.fileName()},
        {"no session", bin.Path(), std::nullopt, std::nullopt, QString()},
        {"empty DISPLAY", bin.Path(), "", std::nullopt, QString()},
        {"not on PATH", empty.Path(), "x:0", std::nullopt, QString()},
    };
    for (const auto& c : cases) {
        const test::ScopedEnvironment path("PATH", c.path.toLocal8Bit());
        const test::ScopedEnvironment display("DISPLAY", c.display);
        const test::ScopedEnvironment wayland("WAYLAND_DISPLAY", c.wayland);
        // The environment is read at the call, so each row gets its own answer, and a program that
        // is found comes back with its full path.
        EXPECT_EQ(HelpViewer::DesktopViewer(), c.expected) << c.name;
    }
}

// A viewer's complaints do not reach the monitor's standard error.
TEST(HelpViewerDefaults, QuietStartDiscardsTheProgramsMessages)
{
    test::TemporaryFolder directory;
    const QString script = directory.FilePath("klage.sh");
    const QString done = directory.FilePath("fertig");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The mark is the file named by the first argument, made only after both lines have been
    // written.
    file.write("#!/bin/sh\necho stdout-text\necho stderr-text >&2\ntouch \"$1\"\n");
    file.close();
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // Our own error and output go into a file while the program runs; it
    // writes both before it leaves its mark, so they are in when the mark is.
    const QString capture = directory.FilePath("captured");
    // Text still in the buffers would otherwise be written later, into the capture file, and spoil
    // the comparison with an empty file.
    std::fflush(stdout);
    std::fflush(stderr);
    // Copies of the original descriptors, without which the test program could not get its own
    // output back.
    const int savedOut = dup(STDOUT_FILENO);
    const int savedErr = dup(STDERR_FILENO);
    const int captured = open(capture.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(captured, 0);
    // The child inherits descriptors 1 and 2, so anything it was allowed to print would land in
    // the file.
    dup2(captured, STDOUT_FILENO);
    dup2(captured, STDERR_FILENO);
    DetachedProcessLauncher launcher;
    // Only remembered here. A failing ASSERT at this point would leave the test with its output
    // still going into the file.
    const bool started = static_cast<bool>(launcher.StartProgramQuietly(script, {done}));
    if (started)
        test::WaitFor([&done] { return QFileInfo::exists(done); });
    // Put back before anything is asserted, so that messages about failures reach the real output
    // again.
    dup2(savedOut, STDOUT_FILENO);
    dup2(savedErr, STDERR_FILENO);
    close(savedOut);
    close(savedErr);
    close(captured);

    ASSERT_TRUE(started);
    EXPECT_TRUE(QFileInfo::exists(done));
    QFile output(capture);
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    // Neither line of the script may be in the file, so both its output and its errors were
    // discarded.
    EXPECT_EQ(output.readAll(), QByteArray());
}

// The delivered document, as the help window shows it: its Linux section
// says how ports are named and opened and why the demonstration mode comes.
TEST(HelpDocument, HasTheLinuxSectionInTheHelpWindow)
{
    // Loads the document from the path built into the test, not through the search for
    // directories.
    HelpWindow window;
    window.ShowDocument(QStringLiteral(RMK40_HELP_DOCUMENT));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("RMK40 - serielle Steuerung: Hilfe"));
    // The plain text is compared, so markup inside the document does not get in the way of the
    // expected phrases.
    const QString text = window.Browser().toPlainText();
    for (const char* expected : {"Betrieb unter Linux", "RMK40_COMn", "/dev/ttyS(n-1)", "RMK40_COM1=/dev/ttyUSB0",
                                 "Gruppe dialout", "sudo adduser BENUTZER dialout",
                                 "„Kann RMK40 nicht initialisieren !“", "„RMK40-Error“", "„Demo-Modus ohne RMK40“"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

TEST(HelpViewerDefaults, ProgramDirectoryThenTheInstalledOneThenTheCurrentOneAtTheTimeOfTheCall)
{
    // Moves to a directory of its own, so the current one differs from the program's and the third
    // entry can be told from the first.
    test::ScopedCurrentDirectory current;
    ASSERT_TRUE(current.IsValid());
    const QString program = QCoreApplication::applicationDirPath();
    EXPECT_EQ(HelpViewer::DefaultDirectories(),
              QStringList({program, HelpViewer::InstalledDirectory(program), QDir::currentPath()}));

    // Placed only in the last of the default directories, so finding it shows that the search goes
    // through to the end of the list.
    ASSERT_TRUE(PutHelpFile(current.Path()));
    test::RecordingProcessLauncher launcher;
    HelpViewer viewer(launcher);
    const QString found = viewer.FindHelpFile();
    // The test program's directory holds no help document, the current one does.
    EXPECT_EQ(found, QDir(QDir::currentPath()).filePath("Rmk40.html"));
}

// An installed tree: the program in <prefix>/bin, the document in
// <prefix>/share/rmk40mon, wherever the prefix lies.
TEST(HelpViewerDefaults, InstalledDocumentIsFoundRelativeToTheProgram)
{
    // The prefix is a temporary folder, so the result can't come from a fixed path: <prefix>/bin
    // has to lead to <prefix>/share/rmk40mon.
    test::TemporaryFolder prefix;
    const QString program = QDir(prefix.Path()).filePath("bin");
    const QString installed = QDir(prefix.Path()).filePath("share/rmk40mon");
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_TRUE(QDir().mkpath(installed));
    EXPECT_EQ(HelpViewer::InstalledDirectory(program), installed);

    ASSERT_TRUE(PutHelpFile(installed));
    test::RecordingProcessLauncher launcher;
    // The program's directory exists but holds no document, so the search has to go on to the
    // installed one.
    HelpViewer viewer(launcher, [&] { return QStringList {program, HelpViewer::InstalledDirectory(program)}; });
    EXPECT_EQ(viewer.FindHelpFile(), QDir(installed).filePath("Rmk40.html"));
}

}  // namespace
}  // namespace rmk40
