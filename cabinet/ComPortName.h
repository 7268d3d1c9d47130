#pragma once
// The port names the front ends take from their operators: COM1 to COM9, as
// the device's software always named them.

#include <optional>
#include <string_view>

namespace rmk40 {

// The port index (0 for COM1) of "COM1" ... "COM9" (also in lower case), or
// none for any other text.
std::optional<int> ComPortIndex(std::string_view name);

}  // namespace rmk40
