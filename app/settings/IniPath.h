#pragma once

#include <string>
#include <string_view>

namespace rmk40 {

inline constexpr std::string_view IniFileName = "RMK40.INI";

// directory + "/RMK40.INI", with one separator also for a directory that
// ends in one (the root "/" gives "/RMK40.INI"): the path the operator reads
// in a message.
std::string IniPathIn(std::string_view directory);

// The settings path for the process's current directory at this moment.
// When the current directory cannot be determined (e.g. it was removed) the
// relative "." stands for it.
std::string CurrentIniPath();

}  // namespace rmk40
