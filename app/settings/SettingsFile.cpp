/*
 * Carries the settings record to and from the settings file. Tables pair key names with record
 * members, so loading, saving and resetting run over the same lists; the reaction rows come from
 * ReactionRowSources() instead. Loading fetches value by value through TIniFile, while saving
 * collects the writes first and hands them over as one batch. The overloads without a TIniFile
 * build one for the current path and forward to it.
 */
#include "app/settings/SettingsFile.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/settings/FileReplace.h"
#include "app/settings/IniPath.h"
#include "app/settings/ReactionTable.h"
#include "app/settings/TextBuffer.h"

namespace rmk40 {
namespace {

constexpr std::string_view ThresholdSection = "RMK40 Grenzwerte";
constexpr std::string_view RecordingSection = "RMK40 Mitschnitt";
constexpr std::string_view ProgramSection = "RMK40 Reaktionen";
constexpr std::string_view SwitchSection = "RMK40 Rea_Enable";

// The member pointer lets one loop serve different fields: settings.*key.Field is the record's
// field for that key.
struct IntegerKey {
    std::string_view Key;
    std::int32_t MonitorSettings::*Field;
};

struct BooleanKey {
    std::string_view Key;
    bool MonitorSettings::*Field;
};

// The keys in the order in which they are read and written; a new file is
// created in this order. The keys of the reaction programs and their switches
// are the alarm sources' (AlarmSources.def), in the order of their rows.
constexpr std::array<IntegerKey, 3> ThresholdKeys = {{
    {"TempFan", &MonitorSettings::TempFan},
    {"TempAlarm", &MonitorSettings::TempAlarm},
    {"HumAlarm", &MonitorSettings::HumAlarm},
}};

// LoadSettings, SaveSettings and ResetRecording all use this table, so an entry added here is
// read, written and reset together; the array size must grow with it.
constexpr std::array<BooleanKey, 10> RecordingFlagKeys = {{
    {"Temp", &MonitorSettings::Temp},
    {"Hum", &MonitorSettings::Hum},
    {"P1", &MonitorSettings::P1},
    {"P2", &MonitorSettings::P2},
    {"P3", &MonitorSettings::P3},
    {"TempGrenz", &MonitorSettings::TempGrenz},
    {"HumGrenz", &MonitorSettings::HumGrenz},
    {"P1Grenz", &MonitorSettings::P1Grenz},
    {"P2Grenz", &MonitorSettings::P2Grenz},
    {"P3Grenz", &MonitorSettings::P3Grenz},
}};

// Shares its section with the flags above, so a key name must not occur in both tables.
constexpr std::array<IntegerKey, 11> RecordingValueKeys = {{
    {"TempMin", &MonitorSettings::TempMin},
    {"HumMin", &MonitorSettings::HumMin},
    {"TempMax", &MonitorSettings::TempMax},
    {"HumMax", &MonitorSettings::HumMax},
    {"P1Min", &MonitorSettings::P1Min},
    {"P2Min", &MonitorSettings::P2Min},
    {"P3Min", &MonitorSettings::P3Min},
    {"P1Max", &MonitorSettings::P1Max},
    {"P2Max", &MonitorSettings::P2Max},
    {"P3Max", &MonitorSettings::P3Max},
    {"Interval", &MonitorSettings::Interval},
}};

// A key missing from the file keeps the record's start value.
const MonitorSettings& Defaults()
{
    static const MonitorSettings defaults;
    return defaults;
}

template <std::size_t N>
void LoadIntegers(MonitorSettings& settings, const TIniFile& ini, std::string_view section,
                  const std::array<IntegerKey, N>& keys)
{
    // Each ReadInteger reads the file anew, and text that does not convert gives the default, not
    // the field's previous value.
    for (const IntegerKey& key : keys)
        settings.*key.Field = ini.ReadInteger(section, key.Key, Defaults().*key.Field);
}

template <std::size_t N>
void SaveIntegers(const MonitorSettings& settings, std::vector<IniWrite>& writes, std::string_view section,
                  const std::array<IntegerKey, N>& keys)
{
    for (const IntegerKey& key : keys)
        writes.push_back(TIniFile::IntegerWrite(section, key.Key, settings.*key.Field));
}

}  // namespace

void LoadSettings(MonitorSettings& settings, const TIniFile& ini)
{
    LoadIntegers(settings, ini, ThresholdSection, ThresholdKeys);
    for (const BooleanKey& key : RecordingFlagKeys)
        settings.*key.Field = ini.ReadBool(RecordingSection, key.Key, Defaults().*key.Field);
    LoadIntegers(settings, ini, RecordingSection, RecordingValueKeys);
    // CopyText cuts a program text that does not fit its row's buffer and zero-fills what a longer
    // earlier text left behind.
    for (const AlarmSource* source : ReactionRowSources())
        CopyText(ReactionOf(settings, *source).Program,
                 ini.ReadString(ProgramSection, source->ReactionKey, ReactionProgramDefault(*source)));
    // A missing switch key gives false, so a row without one is off, whatever the record held
    // before.
    for (const AlarmSource* source : ReactionRowSources())
        ReactionOf(settings, *source).Enabled = ini.ReadBool(SwitchSection, source->SwitchKey, false);
}

FileResult SaveSettings(const MonitorSettings& settings, const TIniFile& ini)
{
    // Section and Key in an IniWrite are views, so the names they point to must live until
    // WriteValues returns; the values are owned strings.
    std::vector<IniWrite> writes;
    SaveIntegers(settings, writes, ThresholdSection, ThresholdKeys);
    for (const BooleanKey& key : RecordingFlagKeys)
        writes.push_back(TIniFile::BoolWrite(RecordingSection, key.Key, settings.*key.Field));
    SaveIntegers(settings, writes, RecordingSection, RecordingValueKeys);
    for (const AlarmSource* source : ReactionRowSources())
        writes.push_back(
            {ProgramSection, source->ReactionKey, std::string(ReactionOf(settings, *source).ProgramText())});
    for (const AlarmSource* source : ReactionRowSources())
        writes.push_back(TIniFile::BoolWrite(SwitchSection, source->SwitchKey, ReactionOf(settings, *source).Enabled));
    return ini.WriteValues(writes);
}

void ResetRecording(MonitorSettings& settings)
{
    // Not in the key tables, so it is cleared by hand; loading and saving leave it alone.
    settings.RecordingActive = false;
    for (const BooleanKey& key : RecordingFlagKeys)
        settings.*key.Field = Defaults().*key.Field;
    // Thresholds and reaction rows keep their values.
    for (const IntegerKey& key : RecordingValueKeys)
        settings.*key.Field = Defaults().*key.Field;
}

void LoadSettings(MonitorSettings& settings)
{
    LoadSettings(settings, TIniFile(CurrentIniPath()));
}

FileResult SaveSettings(const MonitorSettings& settings)
{
    // A save after a change of working directory goes to that directory's file, not the one
    // loaded.
    return SaveSettings(settings, TIniFile(CurrentIniPath()));
}

void RemoveStraySaveFiles()
{
    RemoveStrayTemporaryFiles(CurrentIniPath());
}

}  // namespace rmk40
