#include "app/settings/SettingsFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SettingsTestData.h"
#include "app/settings/FileReplace.h"
#include "app/settings/IniPath.h"
#include "app/settings/SettingsError.h"
#include "app/settings/TextBuffer.h"

namespace rmk40 {
namespace {

// Settings in the current directory, which the tests point at a fresh folder.
class SettingsFileTest : public testing::Test {
protected:
    std::string IniFile() const { return directory_.File("RMK40.INI"); }
    std::string FormedPath() const { return std::filesystem::current_path().string() + "//RMK40.INI"; }

    test::TemporaryDirectory directory_;
    test::CurrentDirectoryScope inDirectory_ {directory_.Path()};
};

// Gives every persisted field a value of its own, as in distinct_values_save.ini.
void FillDistinctValues(MonitorSettings& s)
{
    s.TempFan = 1;
    s.TempAlarm = 2;
    s.HumAlarm = -1;
    s.Temp = true;
    s.Hum = false;
    s.P1 = true;
    s.P2 = false;
    s.P3 = false;
    s.TempGrenz = true;
    s.HumGrenz = true;
    s.P1Grenz = false;
    s.P2Grenz = true;
    s.P3Grenz = false;
    s.TempMin = -5;
    s.HumMin = 31;
    s.TempMax = 36;
    s.HumMax = 91;
    s.P1Min = 221;
    s.P2Min = 222;
    s.P3Min = 223;
    s.P1Max = 236;
    s.P2Max = 237;
    s.P3Max = 238;
    s.Interval = 9;
    CopyText(s.TAlarmF, "C:\\RMK40\\TEMP.BAT");
    CopyText(s.HAlarmF, "");
    CopyText(s.P1AlarmF, "C:\\RMK40\\P1.EXE");
    CopyText(s.P2AlarmF, "P2.COM /q");
    CopyText(s.P3AlarmF,
             "C:\\Pr\xFC"
             "fung\\P3.BAT");
    CopyText(s.D1AlarmF, "D1");
    CopyText(s.D2AlarmF, "");
    CopyText(s.D3AlarmF, "D3");
    CopyText(s.SecAlarmF, "\"C:\\Program Files\\sec.exe\" -a");
    CopyText(s.USV1MF, "U1M");
    CopyText(s.USV1BF, "U1B");
    CopyText(s.USV2MF, "U2M");
    CopyText(s.USV2BF, "U2B");
    s.TAlarmE = true;
    s.HAlarmE = false;
    s.P1AlarmE = true;
    s.P2AlarmE = false;
    s.P3AlarmE = true;
    s.D1AlarmE = false;
    s.D2AlarmE = true;
    s.D3AlarmE = false;
    s.SecAlarmE = true;
    s.USV1ME = false;
    s.USV1BE = true;
    s.USV2ME = false;
    s.USV2BE = true;
}

TEST_F(SettingsFileTest, NoFileGivesEveryDefault)
{
    MonitorSettings s;
    // Values a load must overwrite, so that a skipped key shows.
    FillDistinctValues(s);
    LoadSettings(s);

    for (const auto& [name, value, expected] : {std::tuple {"TempFan", s.TempFan, 0},
                                                {"TempAlarm", s.TempAlarm, 0},
                                                {"HumAlarm", s.HumAlarm, 0},
                                                {"TempMin", s.TempMin, 20},
                                                {"HumMin", s.HumMin, 30},
                                                {"TempMax", s.TempMax, 35},
                                                {"HumMax", s.HumMax, 90},
                                                {"P1Min", s.P1Min, 220},
                                                {"P2Min", s.P2Min, 220},
                                                {"P3Min", s.P3Min, 220},
                                                {"P1Max", s.P1Max, 235},
                                                {"P2Max", s.P2Max, 235},
                                                {"P3Max", s.P3Max, 235},
                                                {"Interval", s.Interval, 6}})
        EXPECT_EQ(value, expected) << name;

    for (const bool flag :
         {s.Temp,     s.Hum,      s.P1,        s.P2,      s.P3,       s.TempGrenz, s.HumGrenz, s.P1Grenz,
          s.P2Grenz,  s.P3Grenz,  s.TAlarmE,   s.HAlarmE, s.P1AlarmE, s.P2AlarmE,  s.P3AlarmE, s.D1AlarmE,
          s.D2AlarmE, s.D3AlarmE, s.SecAlarmE, s.USV1ME,  s.USV1BE,   s.USV2ME,    s.USV2BE})
        EXPECT_FALSE(flag);

    EXPECT_STREQ(s.TAlarmF, "INI-File not found !");
    for (const char* path : {s.HAlarmF, s.P1AlarmF, s.P2AlarmF, s.P3AlarmF, s.D1AlarmF, s.D2AlarmF, s.D3AlarmF,
                             s.SecAlarmF, s.USV1MF, s.USV1BF, s.USV2MF, s.USV2BF})
        EXPECT_STREQ(path, "");
    EXPECT_FALSE(std::filesystem::exists(IniFile()));
}

TEST_F(SettingsFileTest, FirstStartSavedGivesTheDefaultFile)
{
    MonitorSettings s;
    LoadSettings(s);
    SaveSettings(s);
    EXPECT_EQ(test::ReadBytes(IniFile()), test::ReadBytes(test::DataFile("first_start_save.ini")));
}

TEST_F(SettingsFileTest, FreshSaveWritesTheSectionsAndKeysInOrder)
{
    MonitorSettings s;
    FillDistinctValues(s);
    SaveSettings(s);
    EXPECT_EQ(test::ReadBytes(IniFile()), test::ReadBytes(test::DataFile("distinct_values_save.ini")));
}

TEST_F(SettingsFileTest, SavedFileLoadsBackIntoEveryField)
{
    std::filesystem::copy_file(test::DataFile("distinct_values_save.ini"), IniFile());
    MonitorSettings loaded;
    LoadSettings(loaded);
    // Saving what was loaded over a fresh file reproduces it only if every
    // field came back.
    std::filesystem::remove(IniFile());
    SaveSettings(loaded);
    EXPECT_EQ(test::ReadBytes(IniFile()), test::ReadBytes(test::DataFile("distinct_values_save.ini")));
    EXPECT_STREQ(loaded.P3AlarmF,
                 "C:\\Pr\xFC"
                 "fung\\P3.BAT");
    EXPECT_TRUE(loaded.P3AlarmE);
}

TEST_F(SettingsFileTest, HandWrittenFileKeepsEveryLineThroughASave)
{
    std::filesystem::copy_file(test::DataFile("hand_written.ini"), IniFile());
    MonitorSettings s;
    LoadSettings(s);
    EXPECT_EQ(s.TempFan, 2);
    EXPECT_EQ(s.TempAlarm, 1);
    EXPECT_EQ(s.HumAlarm, 1);
    EXPECT_TRUE(s.Temp);
    EXPECT_EQ(s.Interval, 3);
    EXPECT_STREQ(s.TAlarmF, "C:\\RMK40\\ALARM.BAT");
    EXPECT_STREQ(s.P3AlarmF,
                 "C:\\Pr\xFC"
                 "fung\\PHASE3.BAT");

    s.TempFan = 3;
    SaveSettings(s);
    EXPECT_EQ(test::ReadBytes(IniFile()), test::ReadBytes(test::DataFile("hand_written_saved.ini")));
}

std::string WithLineFeeds(std::string text)
{
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.erase(at, 1);
    return text;
}

TEST_F(SettingsFileTest, LineFeedFileStaysALineFeedFile)
{
    test::WriteBytes(IniFile(), WithLineFeeds(test::ReadBytes(test::DataFile("hand_written.ini"))));
    MonitorSettings s;
    LoadSettings(s);
    s.TempFan = 3;
    SaveSettings(s);
    EXPECT_EQ(test::ReadBytes(IniFile()), WithLineFeeds(test::ReadBytes(test::DataFile("hand_written_saved.ini"))));
}

// The texts themselves are TIniFile's; a load adds the field's default for a
// text it refuses.
TEST_F(SettingsFileTest, ARefusedTextLoadsAsTheFieldsDefault)
{
    struct Case {
        const char* Lines;
        std::int32_t TempFan;
        bool Temp;
    };
    for (const Case& c : {Case {"TempFan=0x3\r\n[RMK40 Mitschnitt]\r\nTemp=2", 3, true},
                          Case {"TempFan=3a\r\n[RMK40 Mitschnitt]\r\nTemp=yes", 0, false}}) {
        test::WriteBytes(IniFile(), std::string("[RMK40 Grenzwerte]\r\n") + c.Lines + "\r\n");
        MonitorSettings s;
        s.TempFan = 99;
        s.Temp = !c.Temp;
        LoadSettings(s);
        EXPECT_EQ(s.TempFan, c.TempFan) << c.Lines;
        EXPECT_EQ(s.Temp, c.Temp) << c.Lines;
    }
}

TEST_F(SettingsFileTest, LongPathIsCutToItsBuffer)
{
    std::string longValue;
    for (int i = 0; i < 2000; ++i)
        longValue += static_cast<char>('A' + i % 26);
    test::WriteBytes(IniFile(), "[RMK40 Reaktionen]\r\nTAlarmF=" + longValue + "\r\n3AlarmF=" + longValue + "\r\n");
    EXPECT_EQ(TIniFile(CurrentIniPath()).ReadString("RMK40 Reaktionen", "TAlarmF", ""), longValue.substr(0, 1023));

    struct {
        MonitorSettings Settings;
    } holder;
    LoadSettings(holder.Settings);
    EXPECT_EQ(TextOf(holder.Settings.TAlarmF), longValue.substr(0, 127));
    EXPECT_EQ(TextOf(holder.Settings.P3AlarmF), longValue.substr(0, 127));
    EXPECT_STREQ(holder.Settings.HAlarmF, "");
}

// The refusal itself and the untouched file are TIniFile's; a save adds the
// path as formed from the current directory in the message.
TEST_F(SettingsFileTest, ReadOnlyFileStopsTheSaveWithTheFormedPath)
{
    test::WriteBytes(IniFile(), "[RMK40 Grenzwerte]\r\nTempFan=1\r\n");
    ASSERT_EQ(chmod(IniFile().c_str(), 0444), 0);
    MonitorSettings s;
    s.TempFan = 2;
    try {
        SaveSettings(s);
        FAIL() << "the save was not refused";
    } catch (const SettingsError& error) {
        EXPECT_EQ(std::string(error.what()), "Kann nicht nach " + FormedPath() + " schreiben");
    }
}

TEST_F(SettingsFileTest, PathIsFormedAnewFromTheCurrentDirectory)
{
    MonitorSettings s;
    s.TempFan = 2;
    const test::TemporaryDirectory other;
    {
        const test::CurrentDirectoryScope inOther(other.Path());
        SaveSettings(s);
    }
    EXPECT_TRUE(std::filesystem::exists(other.File("RMK40.INI")));
    EXPECT_FALSE(std::filesystem::exists(IniFile()));
}

// A save is one replacement of the file, not one per key: one fsync, and a
// kill at any point leaves either the old or the new file.
TEST_F(SettingsFileTest, OneSaveIsOneReplacement)
{
    std::filesystem::copy_file(test::DataFile("hand_written.ini"), IniFile());
    int replacements = 0;
    FileReplaceHooks hooks;
    hooks.AfterTemporaryWritten = [&replacements](const std::string&) { ++replacements; };
    MonitorSettings s;
    LoadSettings(s);
    s.TempFan = 3;
    SaveSettings(s, TIniFile(IniFile(), hooks));
    EXPECT_EQ(replacements, 1);
    EXPECT_EQ(test::ReadBytes(IniFile()), test::ReadBytes(test::DataFile("hand_written_saved.ini")));
}

// What a kill leaves is FileReplace's; a save adds that the next start
// recognises the leftover of a killed save and removes it.
TEST_F(SettingsFileTest, LeftoverOfAKilledSaveGoesAtTheNextStart)
{
    std::filesystem::copy_file(test::DataFile("hand_written.ini"), IniFile());
    FileReplaceHooks hooks;
    hooks.AfterTemporaryWritten = [](const std::string&) { std::raise(SIGKILL); };
    MonitorSettings s;
    FillDistinctValues(s);
    EXPECT_EXIT(SaveSettings(s, TIniFile(IniFile(), hooks)), testing::KilledBySignal(SIGKILL), "");
    ASSERT_EQ(directory_.FileNames().size(), 2u);
    RemoveStraySaveFiles();
    EXPECT_EQ(directory_.FileNames(), std::vector<std::string> {"RMK40.INI"});
}

pid_t EndedProcess()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// Only this program's temporary names are touched, and only when their
// writer is gone: a save under way in another running process keeps its file.
TEST_F(SettingsFileTest, StrayTemporaryFilesOfEndedSavesAreRemoved)
{
    const std::string ended = std::to_string(EndedProcess());
    const std::string running = std::to_string(getppid());
    const std::string own = std::to_string(getpid());
    const struct {
        std::string name;
        bool removed;
    } cases[] = {
        {"RMK40.INI." + ended + ".0.tmp", true},      {"RMK40.INI." + own + ".17.tmp", true},
        {"RMK40.INI." + running + ".0.tmp", false},   {"RMK40.INI.tmp", false},
        {"RMK40.INI." + ended + ".tmp", false},       {"RMK40.INI." + ended + ".x.tmp", false},
        {"RMK40.INI." + ended + ".0.tmp.bak", false}, {"OTHER.INI." + ended + ".0.tmp", false},
        {"rmk40.ini." + ended + ".0.tmp", false},
    };
    test::WriteBytes(IniFile(), "[A]\r\nKey=1\r\n");
    for (const auto& c : cases)
        test::WriteBytes(directory_.File(c.name), "x");
    std::filesystem::create_directory(directory_.File("RMK40.INI." + ended + ".1.tmp"));

    RemoveStraySaveFiles();
    for (const auto& c : cases)
        EXPECT_EQ(std::filesystem::exists(directory_.File(c.name)), !c.removed) << c.name;
    EXPECT_TRUE(std::filesystem::is_directory(directory_.File("RMK40.INI." + ended + ".1.tmp")));
    EXPECT_EQ(test::ReadBytes(IniFile()), "[A]\r\nKey=1\r\n");
}

}  // namespace
}  // namespace rmk40
