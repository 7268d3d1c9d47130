#pragma once

#include <string>
#include <string_view>

namespace rmk40 {

// The settings file's name as appended to the directory: a doubled separator
// and "RMK40.INI". The file system reads the doubled separator as one; the
// error message shows the path with both.
inline constexpr std::string_view IniFileSuffix = "//RMK40.INI";

// directory + "//RMK40.INI".
std::string IniPathIn(std::string_view directory);

// The settings path for the process's current directory at this moment (as
// the system reports it: no trailing separator except for the root "/", which
// gives "///RMK40.INI"). When the current directory cannot be determined
// (e.g. it was removed) the relative "." stands for it.
std::string CurrentIniPath();

}  // namespace rmk40
