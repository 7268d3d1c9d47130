#include "app/platform/DetachedProcessLauncher.h"

#include "tests/support/PlatformFakes.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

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
                      SplitCase {"   ", {}}));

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
QString WriteArgumentEcho(const QTemporaryDir& directory)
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
    QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(path) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(DetachedProcessLauncher, StartsTheProgramWithoutAShell)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString script = WriteArgumentEcho(directory);
    ASSERT_FALSE(script.isEmpty());

    DetachedProcessLauncher launcher;
    ASSERT_TRUE(launcher.StartCommandLine("\"" + script + "\" a \"b c\" $HOME x;y"));
    // Blanks inside quotes survive, and nothing is expanded or split by a shell.
    EXPECT_EQ(WaitForFile(directory.filePath("args.txt")), QByteArray("a\nb c\n$HOME\nx;y\n"));
}

TEST(DetachedProcessLauncher, MissingProgramGivesFalse)
{
    QTemporaryDir directory;
    DetachedProcessLauncher launcher;
    EXPECT_FALSE(launcher.StartCommandLine(directory.filePath("no-such-program") + " arg"));
    EXPECT_FALSE(launcher.StartProgram({}, {}));
}

}  // namespace
}  // namespace rmk40
