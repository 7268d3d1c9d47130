#pragma once
// Texts on the wire and in the program's files are Windows-1252 bytes; the
// user interface and the terminal speak Unicode.

#include <string>
#include <string_view>

namespace rmk40 {

// Every byte has a meaning except five holes (0x81, 0x8D, 0x8F, 0x90, 0x9D),
// which map to the C1 control of the same number, as Windows does.
std::u32string DecodeWindows1252(std::string_view bytes);
std::string Windows1252ToUtf8(std::string_view bytes);

// Characters without a Windows-1252 byte become '?'.
std::string EncodeWindows1252(std::u32string_view text);
std::string Utf8ToWindows1252(std::string_view utf8);

}  // namespace rmk40
