/*
 * Checks three start-up decisions: whether a missing display has to be reported, which folder the
 * program works in, and whether that folder can be created and entered. The first two run from
 * tables, where each row's arguments pass through ReadMonitorCommandLine and its variables through
 * a map-backed lookup, so the variables of the test process play no part. The third works on the
 * disk and changes the current directory of the process, which is why it holds a
 * ScopedCurrentDirectory.
 */
#include "app/main/StartEnvironment.h"

#include "tests/support/ScopedCurrentDirectory.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>

namespace rmk40 {
namespace {

// The lambda keeps its own copy of the map, so the lookup stays usable after the argument is gone.
// An unset variable and one set to "" both come back as an empty string.
EnvironmentLookup Environment(std::map<std::string, std::string> variables)
{
    return [variables](const char* name) {
        const auto found = variables.find(name);
        return found != variables.end() ? found->second : std::string();
    };
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A refused row is
// reported with the parser's error, and the test goes on.
MonitorCommandLine Line(const std::vector<std::string>& arguments)
{
    const MonitorCommandLine line = ReadMonitorCommandLine(arguments);
    EXPECT_TRUE(line.startProgram) << line.error;
    return line;
}

TEST(StartEnvironment, NoDisplayIsSaidUnlessAPlatformOrDisplayIsChosen)
{
    const std::string missing = "rmk40mon needs a graphical display (DISPLAY or WAYLAND_DISPLAY is not set)\n";
    const struct {
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;
        std::string message;
    } cases[] = {
        {{}, {}, missing},
        {{}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, missing},
        {{}, {{"DISPLAY", ":0"}}, ""},
        {{}, {{"WAYLAND_DISPLAY", "wayland-0"}}, ""},
        {{}, {{"QT_QPA_PLATFORM", "offscreen"}}, ""},
        {{"-platform", "offscreen"}, {}, ""},
        {{"-display", ":1"}, {}, ""},
        {{"-style", "Fusion"}, {}, missing},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MissingDisplayMessage(Line(c.arguments), Environment(c.environment)), c.message)
            << (c.arguments.empty() ? "(none)" : c.arguments[0]) << " with " << c.environment.size() << " variables";
}

TEST(StartEnvironment, FilesLieInTheCurrentFolderTheDesktopsDataFolderOrTheNamedOne)
{
    const std::map<std::string, std::string> home {{"HOME", "/home/op"}};
    const std::map<std::string, std::string> dataHome {{"HOME", "/home/op"}, {"XDG_DATA_HOME", "/srv/data"}};
    // A relative XDG_DATA_HOME is ignored: "data" gives the same folder as no setting at all, the
    // one under HOME.
    const std::map<std::string, std::string> relative {{"HOME", "/home/op"}, {"XDG_DATA_HOME", "data"}};
    const struct {
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;
        std::string folder;
    } cases[] = {
        {{}, dataHome, ""},
        {{"--desktop"}, home, "/home/op/.local/share/rmk40"},
        {{"--desktop"}, dataHome, "/srv/data/rmk40"},
        {{"--desktop"}, relative, "/home/op/.local/share/rmk40"},
        {{"--desktop"}, {}, ""},
        {{"--workdir", "/var/lib/rmk40"}, dataHome, "/var/lib/rmk40"},
        {{"--desktop", "--workdir", "Schrank 1"}, dataHome, "Schrank 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorkFolderOf(Line(c.arguments), Environment(c.environment)), c.folder)
            << (c.arguments.empty() ? "(none)" : c.arguments.back());
}

TEST(StartEnvironment, TheFolderIsCreatedAndEnteredOrNamedInTheMessage)
{
    test::ScopedCurrentDirectory dir;
    // The test makes neither "share" nor "rmk40" itself, so EnterWorkFolder has to create both
    // levels.
    const QString folder = dir.FilePath(QStringLiteral("share/rmk40"));
    EXPECT_EQ(EnterWorkFolder(folder.toStdString()), "");
    EXPECT_EQ(QDir::currentPath(), QDir(folder).canonicalPath());
    EXPECT_EQ(EnterWorkFolder(""), "") << "the current folder stays";
    EXPECT_EQ(QDir::currentPath(), QDir(folder).canonicalPath());

    // A plain file as the parent makes creating a folder below it fail whatever rights the test
    // runs with.
    QFile plain(dir.FilePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const std::string blocked = dir.FilePath(QStringLiteral("plain/rmk40")).toStdString();
    const std::string message = EnterWorkFolder(blocked);
    // rfind with position 0 matches only at the start, so the system's reason after the colon may
    // vary.
    EXPECT_EQ(message.rfind("rmk40mon: cannot keep RMK40.INI and the logs in " + blocked + ": ", 0), 0u) << message;
    EXPECT_EQ(QDir::currentPath(), QDir(folder).canonicalPath());
}

}  // namespace
}  // namespace rmk40
