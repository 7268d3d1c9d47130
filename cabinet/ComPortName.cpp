/*
 * Maps a one-digit COM name to a zero-based index: "COM3" gives 2, while "COM0", "COM10" and
 * "Com1" give none.
 */
#include "cabinet/ComPortName.h"

namespace rmk40 {

std::optional<int> ComPortIndex(std::string_view name)
{
    if (name.size() != 4 || (name.substr(0, 3) != "COM" && name.substr(0, 3) != "com"))
        return std::nullopt;
    if (name[3] < '1' || name[3] > '9')
        return std::nullopt;
    return name[3] - '1';
}

}  // namespace rmk40
