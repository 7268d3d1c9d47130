#pragma once

#include "app/settings/MonitorSettings.h"
#include "app/settings/TIniFile.h"

namespace rmk40 {

// Reads every persisted field of settings from the settings file; absent or
// unconvertible values give their defaults, values are not range-checked.
// Never fails.
void LoadSettings(MonitorSettings& settings, const TIniFile& ini);

// Writes every persisted field, changed or not, in the file's fixed order of
// sections and keys, as one replacement of the file. Fails with the
// operator's text (TIniFile) when the file cannot be written; it then stays
// as it was.
FileResult SaveSettings(const MonitorSettings& settings, const TIniFile& ini);

// Back to the start values: recording stopped, the recording configuration
// (quantities, limits, interval) as a fresh record has it.
void ResetRecording(MonitorSettings& settings);

// The same for the settings file of the current directory (CurrentIniPath),
// the path being formed anew at each call.
void LoadSettings(MonitorSettings& settings);
FileResult SaveSettings(const MonitorSettings& settings);

// Removes what saves killed before their end left beside the current
// directory's settings file (RMK40.INI.<pid>.<n>.tmp); for the start.
void RemoveStraySaveFiles();

}  // namespace rmk40
