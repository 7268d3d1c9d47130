#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rmk40 {

// Prepares a settings value for ConvertProfileInteger: a text longer than two
// characters that starts with "0x" or "0X" gets "$" in place of those two.
std::string HexPrefixToDollar(std::string_view text);

// Converts the integer text of a settings value: leading blanks are skipped,
// then either an optional sign and decimal digits, or "$" and hexadecimal
// digits of either case. Nothing (empty optional) for an empty text, any other
// character, or a value outside the signed 32-bit range.
std::optional<std::int32_t> ConvertProfileInteger(std::string_view text);

}  // namespace rmk40
