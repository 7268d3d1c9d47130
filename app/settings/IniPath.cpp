/*
 * Forms the settings path by plain concatenation; the error_code overload keeps a failed directory
 * lookup from throwing, so "." can replace it.
 */
#include "app/settings/IniPath.h"

#include <filesystem>
#include <system_error>

namespace rmk40 {

std::string IniPathIn(std::string_view directory)
{
    std::string path(directory);
    path += IniFileSuffix;
    return path;
}

std::string CurrentIniPath()
{
    std::error_code error;
    const std::filesystem::path directory = std::filesystem::current_path(error);
    return IniPathIn(error ? std::string(".") : directory.string());
}

}  // namespace rmk40
