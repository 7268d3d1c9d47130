#include "app/settings/SettingsFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SettingsTestData.h"
#include "app/settings/FileReplace.h"
#include "app/settings/IniPath.h"
#include "app/settings/ReactionTable.h"
#include "app/settings/TextBuffer.h"
#include "tests/support/SourceSettings.h"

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
    // The reaction rows top to bottom; every other switch on.
    const char* const programs[ReactionRowCount] = {
        "C:\\RMK40\\TEMP.BAT",
        "",
        "C:\\RMK40\\P1.EXE",
        "P2.COM /q",
        "C:\\Pr\xFC"
        "fung\\P3.BAT",
        "D1",
        "",
        "D3",
        "\"C:\\Program Files\\sec.exe\" -a",
        "U1M",
        "U1B",
        "U2M",
        "U2B",
    };
    const auto rows = ReactionTable(s);
    for (std::size_t row = 0; row < ReactionRowCount; ++row) {
        CopyText(rows[row].Program, programs[row]);
        rows[row].Enabled = row % 2 == 0;
    }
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

    for (const bool flag : {s.Temp, s.Hum, s.P1, s.P2, s.P3, s.TempGrenz, s.HumGrenz, s.P1Grenz, s.P2Grenz, s.P3Grenz})
        EXPECT_FALSE(flag);
    for (const ConstReactionRow& row : ReactionTable(std::as_const(s))) {
        EXPECT_FALSE(row.Enabled) << row.StatusPosition;
        EXPECT_EQ(row.ProgramText(), row.StatusPosition == 1 ? "INI-File not found !" : "") << row.StatusPosition;
    }
    EXPECT_FALSE(std::filesystem::exists(IniFile()));
}

TEST_F(SettingsFileTest, FirstStartSavedGivesTheDefaultFile)
{
    MonitorSettings s;
    LoadSettings(s);
    EXPECT_TRUE(SaveSettings(s));
    EXPECT_EQ(test::ReadBytes(IniFile()), test::ReadBytes(test::DataFile("first_start_save.ini")));
}

TEST_F(SettingsFileTest, FreshSaveWritesTheSectionsAndKeysInOrder)
{
    MonitorSettings s;
    FillDistinctValues(s);
    EXPECT_TRUE(SaveSettings(s));
    EXPECT_EQ(test::ReadBytes(IniFile()), test::ReadBytes(test::DataFile("distinct_values_save.ini")));
}

// The keys of the alarm sources, as files in the field carry them: each key
// the catalogue gives a row is the key the file holds that row's value under,
// read and written (the phase-3 program goes under "3AlarmF", its switch
// under "P3AlarmE").
TEST_F(SettingsFileTest, SourceKeysReadAndWrittenAreTheFilesKeys)
{
    struct Expected {
        test::Kind Kind;
        int Number;
        const char* ProgramKey;
        const char* SwitchKey;
    };
    const Expected rows[ReactionRowCount] = {
        {test::Kind::Temperature, 0, "TAlarmF", "TAlarmE"},    {test::Kind::Humidity, 0, "HAlarmF", "HAlarmE"},
        {test::Kind::Phase, 1, "P1AlarmF", "P1AlarmE"},        {test::Kind::Phase, 2, "P2AlarmF", "P2AlarmE"},
        {test::Kind::Phase, 3, "3AlarmF", "P3AlarmE"},         {test::Kind::DigitalInput, 1, "D1AlarmF", "D1AlarmE"},
        {test::Kind::DigitalInput, 2, "D2AlarmF", "D2AlarmE"}, {test::Kind::DigitalInput, 3, "D3AlarmF", "D3AlarmE"},
        {test::Kind::Security, 0, "SecAlarmF", "SecAlarmE"},   {test::Kind::UpsMains, 1, "USV1MF", "USV1ME"},
        {test::Kind::UpsBattery, 1, "USV1BF", "USV1BE"},       {test::Kind::UpsMains, 2, "USV2MF", "USV2ME"},
        {test::Kind::UpsBattery, 2, "USV2BF", "USV2BE"},
    };
    const TIniFile fixture(test::DataFile("distinct_values_save.ini"));
    for (const Expected& row : rows) {
        SCOPED_TRACE(row.ProgramKey);
        // Written: a file holding only this row's program and switch.
        std::filesystem::remove(IniFile());
        MonitorSettings s;
        CopyText(test::Program(s, row.Kind, row.Number), "prog " + std::string(row.ProgramKey));
        test::Switch(s, row.Kind, row.Number) = true;
        EXPECT_TRUE(SaveSettings(s));
        const TIniFile written(IniFile());
        EXPECT_EQ(written.ReadString("RMK40 Reaktionen", row.ProgramKey, "?"), "prog " + std::string(row.ProgramKey));
        EXPECT_TRUE(written.ReadBool("RMK40 Rea_Enable", row.SwitchKey, false));
        // Read: the fixture's value under the key lands in the row.
        std::filesystem::copy_file(test::DataFile("distinct_values_save.ini"), IniFile(),
                                   std::filesystem::copy_options::overwrite_existing);
        MonitorSettings loaded;
        LoadSettings(loaded);
        EXPECT_EQ(TextOf(test::Program(loaded, row.Kind, row.Number)),
                  fixture.ReadString("RMK40 Reaktionen", row.ProgramKey, "?"));
        EXPECT_EQ(test::Switch(loaded, row.Kind, row.Number),
                  fixture.ReadBool("RMK40 Rea_Enable", row.SwitchKey, false));
    }
    // And the rows fill the file in this order: byte for byte the fixture.
    std::filesystem::remove(IniFile());
    MonitorSettings s;
    FillDistinctValues(s);
    EXPECT_TRUE(SaveSettings(s));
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
    EXPECT_TRUE(SaveSettings(loaded));
    EXPECT_EQ(test::ReadBytes(IniFile()), test::ReadBytes(test::DataFile("distinct_values_save.ini")));
    EXPECT_EQ(TextOf(test::Program(loaded, test::Kind::Phase, 3)),
              "C:\\Pr\xFC"
              "fung\\P3.BAT");
    EXPECT_TRUE(test::Switch(loaded, test::Kind::Phase, 3));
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
    EXPECT_EQ(TextOf(test::Program(s, test::Kind::Temperature)), "C:\\RMK40\\ALARM.BAT");
    EXPECT_EQ(TextOf(test::Program(s, test::Kind::Phase, 3)),
              "C:\\Pr\xFC"
              "fung\\PHASE3.BAT");

    s.TempFan = 3;
    EXPECT_TRUE(SaveSettings(s));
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
    EXPECT_TRUE(SaveSettings(s));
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
    EXPECT_EQ(TextOf(test::Program(holder.Settings, test::Kind::Temperature)), longValue.substr(0, 127));
    EXPECT_EQ(TextOf(test::Program(holder.Settings, test::Kind::Phase, 3)), longValue.substr(0, 127));
    EXPECT_EQ(TextOf(test::Program(holder.Settings, test::Kind::Humidity)), "");
}

// The refusal itself and the untouched file are TIniFile's; a save adds the
// path as formed from the current directory in the message.
TEST_F(SettingsFileTest, ReadOnlyFileStopsTheSaveWithTheFormedPath)
{
    test::WriteBytes(IniFile(), "[RMK40 Grenzwerte]\r\nTempFan=1\r\n");
    ASSERT_EQ(chmod(IniFile().c_str(), 0444), 0);
    MonitorSettings s;
    s.TempFan = 2;
    const FileResult saved = SaveSettings(s);
    EXPECT_FALSE(saved);
    EXPECT_EQ(saved.Text(), "Kann nicht nach " + FormedPath() + " schreiben");
}

TEST_F(SettingsFileTest, PathIsFormedAnewFromTheCurrentDirectory)
{
    MonitorSettings s;
    s.TempFan = 2;
    const test::TemporaryDirectory other;
    {
        const test::CurrentDirectoryScope inOther(other.Path());
        EXPECT_TRUE(SaveSettings(s));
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
    EXPECT_TRUE(SaveSettings(s, TIniFile(IniFile(), hooks)));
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
    EXPECT_EXIT((void)SaveSettings(s, TIniFile(IniFile(), hooks)), testing::KilledBySignal(SIGKILL), "");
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
