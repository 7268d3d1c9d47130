#pragma once
// Windows' own text of a system or Winsock error, in the system's language,
// without its closing full stop and line break: the reasons the library
// gives on Windows, for COM ports and device servers alike.

#include <string>

namespace rmk40 {

std::string WindowsErrorText(unsigned long error);

}  // namespace rmk40
