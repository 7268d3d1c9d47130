#pragma once
// Field splitting of the recording file's lines for the viewer. A line is
// split at every comma, with no quoting rules: the quotes around the date and
// time are only taken out, like CR and LF, by turning them into spaces.

#include <string>
#include <string_view>

namespace rmk40 {

// The text without leading and trailing blanks (code 32 only; tabs and
// other white space stay).
std::string_view TrimSpaces(std::string_view text);

// The n-th field (n >= 1) of the line, its double quotes, CRs and LFs taken
// as spaces, then trimmed. Empty when the line has fewer than n fields or
// n < 1.
std::string CsvField(std::string_view line, int n);

}  // namespace rmk40
