#include "app/platform/HelpViewer.h"

#include "tests/platform/PlatformFakes.h"
#include "tests/platform/ScopedCurrentDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace rmk40 {
namespace {

bool PutHelpFile(const QString& directory)
{
    QFile file(QDir(directory).filePath(HelpViewer::FileName()));
    return file.open(QIODevice::WriteOnly) && file.write("<html></html>") > 0;
}

class HelpViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(first_.isValid());
        ASSERT_TRUE(second_.isValid());
    }

    HelpViewer Viewer()
    {
        return HelpViewer(launcher_, [this] { return QStringList {first_.path(), second_.path()}; });
    }

    test::RecordingProcessLauncher launcher_;
    QTemporaryDir first_;
    QTemporaryDir second_ {QDir::tempPath() + "/help dir with blanks-XXXXXX"};
};

TEST_F(HelpViewerTest, OpensTheDocumentWithTheDesktopViewer)
{
    ASSERT_TRUE(PutHelpFile(second_.path()));
    EXPECT_TRUE(Viewer().Open());
    ASSERT_EQ(launcher_.starts.size(), 1);
    EXPECT_EQ(launcher_.starts[0].program, "xdg-open");
    // The path, blanks included, is one argument: no quoting, no length limit.
    EXPECT_EQ(launcher_.starts[0].arguments, QStringList {QDir(second_.path()).filePath("Rmk40.html")});
}

TEST_F(HelpViewerTest, FirstDirectoryWins)
{
    ASSERT_TRUE(PutHelpFile(first_.path()));
    ASSERT_TRUE(PutHelpFile(second_.path()));
    EXPECT_TRUE(Viewer().Open());
    ASSERT_EQ(launcher_.starts.size(), 1);
    EXPECT_EQ(launcher_.starts[0].arguments, QStringList {QDir(first_.path()).filePath("Rmk40.html")});
}

TEST_F(HelpViewerTest, MissingDocumentStartsNothing)
{
    EXPECT_FALSE(Viewer().Open());
    EXPECT_TRUE(launcher_.starts.isEmpty());
}

TEST_F(HelpViewerTest, MissingViewerIsNotReported)
{
    ASSERT_TRUE(PutHelpFile(first_.path()));
    launcher_.result = false;
    EXPECT_FALSE(Viewer().Open());
    EXPECT_EQ(launcher_.starts.size(), 1);
}

TEST_F(HelpViewerTest, DirectoryNamedLikeTheDocumentIsSkipped)
{
    ASSERT_TRUE(QDir(first_.path()).mkdir(HelpViewer::FileName()));
    ASSERT_TRUE(PutHelpFile(second_.path()));
    EXPECT_TRUE(Viewer().Open());
    ASSERT_EQ(launcher_.starts.size(), 1);
    EXPECT_EQ(launcher_.starts[0].arguments, QStringList {QDir(second_.path()).filePath("Rmk40.html")});
}

TEST(HelpViewerDefaults, ProgramDirectoryThenTheInstalledOneThenTheCurrentOneAtTheTimeOfTheCall)
{
    test::ScopedCurrentDirectory current;
    ASSERT_TRUE(current.IsValid());
    const QString program = QCoreApplication::applicationDirPath();
    EXPECT_EQ(HelpViewer::DefaultDirectories(),
              QStringList({program, HelpViewer::InstalledDirectory(program), QDir::currentPath()}));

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
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const QString program = QDir(prefix.path()).filePath("bin");
    const QString installed = QDir(prefix.path()).filePath("share/rmk40mon");
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_TRUE(QDir().mkpath(installed));
    EXPECT_EQ(HelpViewer::InstalledDirectory(program), installed);

    ASSERT_TRUE(PutHelpFile(installed));
    test::RecordingProcessLauncher launcher;
    HelpViewer viewer(launcher, [&] { return QStringList {program, HelpViewer::InstalledDirectory(program)}; });
    EXPECT_EQ(viewer.FindHelpFile(), QDir(installed).filePath("Rmk40.html"));
}

}  // namespace
}  // namespace rmk40
