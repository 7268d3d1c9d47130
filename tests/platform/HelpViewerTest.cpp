#include "app/platform/HelpViewer.h"

#include "tests/support/PlatformFakes.h"
#include "tests/support/ScopedCurrentDirectory.h"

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

TEST(HelpViewerDefaults, ProgramDirectoryThenTheCurrentOneAtTheTimeOfTheCall)
{
    test::ScopedCurrentDirectory current;
    ASSERT_TRUE(current.IsValid());
    EXPECT_EQ(HelpViewer::DefaultDirectories(),
              QStringList({QCoreApplication::applicationDirPath(), QDir::currentPath()}));

    ASSERT_TRUE(PutHelpFile(current.Path()));
    test::RecordingProcessLauncher launcher;
    HelpViewer viewer(launcher);
    const QString found = viewer.FindHelpFile();
    // The test program's directory holds no help document, the current one does.
    EXPECT_EQ(found, QDir(QDir::currentPath()).filePath("Rmk40.html"));
}

}  // namespace
}  // namespace rmk40
