#include "app/platform/DetachedProcessLauncher.h"

#include "tests/support/PlatformFakes.h"
#include "tests/support/QtFiles.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace rmk40 {
namespace {

struct SplitCase {
    const char* commandLine;
    QStringList expected;
};

class SplitCommandLine : public ::testing::TestWithParam<SplitCase> { };

TEST_P(SplitCommandLine, BlanksSeparateAndQuotesGroup)
{
    EXPECT_EQ(ProcessLauncher::SplitCommandLine(QString::fromUtf8(GetParam().commandLine)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandLine,
    ::testing::Values(SplitCase {"prog a \"b c\"", {"prog", "a", "b c"}}, SplitCase {"  prog   x  ", {"prog", "x"}},
                      SplitCase {"\"/opt/Alarm Skripte/melde.sh\" -n 3", {"/opt/Alarm Skripte/melde.sh", "-n", "3"}},
                      SplitCase {"prog a;b $HOME *", {"prog", "a;b", "$HOME", "*"}}, SplitCase {"", {}},
                      SplitCase {"   ", {}},
                      // Windows grouping: quotes may sit inside a word, "" is an
                      // empty argument, and backslashes count only before a quote.
                      SplitCase {"\"/opt/Alarm\"\" Skripte/x\" a\"b c\"d", {"/opt/Alarm Skripte/x", "ab cd"}},
                      SplitCase {"prog \"\" x", {"prog", "", "x"}},
                      SplitCase {"prog \"a \"\"b\"\" c\"", {"prog", "a \"b\" c"}},
                      SplitCase {"prog a\\\"b a\\\\\"b c\" a\\b", {"prog", "a\"b", "a\\b c", "a\\b"}},
                      SplitCase {"C:\\PROG\\x.exe\targ", {"C:\\PROG\\x.exe", "arg"}}));

// Starts are recorded by the fake exactly as the real launcher would see them.
TEST(ProcessLauncher, CommandLineGoesToStartProgramSplit)
{
    test::RecordingProcessLauncher launcher;
    EXPECT_TRUE(launcher.StartCommandLine("prog a \"b c\""));
    ASSERT_EQ(launcher.starts.size(), 1);
    EXPECT_EQ(launcher.starts[0].program, "prog");
    EXPECT_EQ(launcher.starts[0].arguments, QStringList({"a", "b c"}));
    EXPECT_EQ(launcher.commandLines, QStringList({"prog a \"b c\""}));
}

TEST(ProcessLauncher, EmptyCommandLineStartsNothing)
{
    test::RecordingProcessLauncher launcher;
    EXPECT_FALSE(launcher.StartCommandLine("  "));
    EXPECT_TRUE(launcher.starts.isEmpty());
}

// A script that writes its arguments, one a line, next to itself; written to
// a temporary name first so that the file appears complete or not at all.
QString WriteArgumentEcho(const QDir& directory)
{
    const QString path = directory.filePath("echo args.sh");
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write("#!/bin/sh\n"
                 "out=\"$(dirname \"$0\")/args.txt\"\n"
                 "printf '%s\\n' \"$@\" > \"$out.tmp\"\n"
                 "mv \"$out.tmp\" \"$out\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QByteArray WaitForFile(const QString& path)
{
    test::WaitFor([&path] { return QFileInfo::exists(path); });
    return test::FileBytes(path);
}

TEST(DetachedProcessLauncher, StartsTheProgramWithoutAShell)
{
    test::TemporaryFolder directory;
    const QString script = WriteArgumentEcho(QDir(directory.Path()));
    ASSERT_FALSE(script.isEmpty());

    DetachedProcessLauncher launcher;
    ASSERT_TRUE(launcher.StartCommandLine("\"" + script + "\" a \"b c\" $HOME x;y"));
    // Blanks inside quotes survive, and nothing is expanded or split by a shell.
    EXPECT_EQ(WaitForFile(directory.FilePath("args.txt")), QByteArray("a\nb c\n$HOME\nx;y\n"));
}

// The three forms of a reaction's command line, on a script in a folder with
// a blank: the bare path as the chooser once wrote it, the path in quotes as
// it writes it now, and the quoted path with arguments.
TEST(DetachedProcessLauncher, ScriptInAFolderWithABlank)
{
    test::TemporaryFolder directory;
    const QDir folder(directory.FilePath("Alarm Skripte"));
    ASSERT_TRUE(folder.mkpath("."));
    const QString script = WriteArgumentEcho(folder);
    ASSERT_FALSE(script.isEmpty());
    const QString output = folder.filePath("args.txt");

    const struct {
        QString commandLine;
        QByteArray arguments;
    } cases[] = {
        {script, "\n"},  // printf's one empty line for no arguments
        {ProcessLauncher::CommandLineOf(script), "\n"},
        {"\"" + script + "\" -n \"Phase 1\"", "-n\nPhase 1\n"},
    };
    DetachedProcessLauncher launcher;
    for (const auto& c : cases) {
        QFile::remove(output);
        ASSERT_TRUE(launcher.StartCommandLine(c.commandLine)) << c.commandLine.toStdString();
        EXPECT_EQ(WaitForFile(output), c.arguments) << c.commandLine.toStdString();
    }
}

// Only a whole line naming an executable file is taken as it is: a line that
// merely begins with one, or names a file without the execute bit, is split.
TEST(ProcessLauncher, WholeLineRuleNeedsAnExecutableFile)
{
    test::TemporaryFolder directory;
    const QString program = directory.FilePath("mit blank");
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    test::RecordingProcessLauncher launcher;
    ASSERT_TRUE(launcher.StartCommandLine(program));
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(launcher.StartCommandLine("  " + program + " "));
    ASSERT_TRUE(launcher.StartCommandLine(program + " -x"));
    ASSERT_EQ(launcher.starts.size(), 3);
    EXPECT_EQ(launcher.starts[0].program, directory.FilePath("mit"));
    EXPECT_EQ(launcher.starts[0].arguments, QStringList({"blank"}));
    EXPECT_EQ(launcher.starts[1].program, program);
    EXPECT_EQ(launcher.starts[1].arguments, QStringList());
    EXPECT_EQ(launcher.starts[2].program, directory.FilePath("mit"));
    EXPECT_EQ(launcher.starts[2].arguments, QStringList({"blank", "-x"}));
}

TEST(ProcessLauncher, CommandLineOfQuotesOnlyPathsWithBlanks)
{
    EXPECT_EQ(ProcessLauncher::CommandLineOf("/opt/alarm.sh"), "/opt/alarm.sh");
    EXPECT_EQ(ProcessLauncher::CommandLineOf("/tmp/x/Alarm Skripte/feuchte.sh"), "\"/tmp/x/Alarm Skripte/feuchte.sh\"");
}

// A start that fails says why, in words for the operator.
TEST(DetachedProcessLauncher, FailedStartGivesTheReason)
{
    test::TemporaryFolder directory;
    const QString plain = directory.FilePath("nicht-ausfuehrbar");
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString missing = directory.FilePath("no-such-program");

    const struct {
        QString commandLine;
        QString reason;
    } cases[] = {
        {missing + " arg", "Programm " + missing + " nicht gefunden"},
        {"INI-File not found !", QString::fromUtf8("Programm INI-File nicht gefunden")},
        {plain, QString::fromUtf8("Programm ") + plain + QString::fromUtf8(" nicht ausführbar")},
        {"   ", "kein Programm angegeben"},
    };
    DetachedProcessLauncher launcher;
    for (const auto& c : cases) {
        const StartResult started = launcher.StartCommandLine(c.commandLine);
        EXPECT_FALSE(started) << c.commandLine.toStdString();
        EXPECT_EQ(started.reason, c.reason) << c.commandLine.toStdString();
    }
    EXPECT_FALSE(launcher.StartProgram({}, {}));
    EXPECT_FALSE(launcher.StartProgramQuietly(missing, {}));
}

}  // namespace
}  // namespace rmk40
