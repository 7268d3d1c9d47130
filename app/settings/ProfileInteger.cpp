/*
 * Turns settings text into a signed 32-bit integer, giving nothing for text that does not convert
 * completely. HexPrefixToDollar goes first, then ConvertProfileInteger picks base and limit and
 * leaves the digits to Magnitude.
 */
#include "app/settings/ProfileInteger.h"

#include <limits>

namespace rmk40 {
namespace {

constexpr std::int64_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t Int32Max = std::numeric_limits<std::int32_t>::max();

std::optional<int> DigitValue(char c, int base)
{
    // Starting at base makes a character that is no digit fail the range test below, like 'a' in
    // base 10.
    int value = base;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    if (value >= base)
        return std::nullopt;
    return value;
}

// Accumulates digits of the given base; stops as soon as the magnitude leaves
// what a signed 32-bit value can hold, so the sum never overflows.
std::optional<std::int64_t> Magnitude(std::string_view digits, int base, std::int64_t limit)
{
    if (digits.empty())
        return std::nullopt;
    std::int64_t magnitude = 0;
    for (const char c : digits) {
        const auto digit = DigitValue(c, base);
        if (!digit)
            return std::nullopt;
        // The limit is at most 2^31, so even sixteen times that plus 15 fits in 64 bits before the
        // check.
        magnitude = magnitude * base + *digit;
        if (magnitude > limit)
            return std::nullopt;
    }
    return magnitude;
}

}  // namespace

std::string HexPrefixToDollar(std::string_view text)
{
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return "$" + std::string(text.substr(2));
    return std::string(text);
}

std::optional<std::int32_t> ConvertProfileInteger(std::string_view text)
{
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(start);

    if (text.front() == '$') {
        // Hexadecimal takes no sign and does not wrap: "$80000000" is 2147483648, one above the
        // limit, and gives nothing.
        const auto magnitude = Magnitude(text.substr(1), 16, Int32Max);
        if (!magnitude)
            return std::nullopt;
        return static_cast<std::int32_t>(*magnitude);
    }

    const bool negative = text.front() == '-';
    if (negative || text.front() == '+')
        text.remove_prefix(1);
    // The negative side reaches one further: "-2147483648" converts, "2147483648" does not. A sign
    // alone leaves no digits and gives nothing.
    const auto magnitude = Magnitude(text, 10, negative ? -Int32Min : Int32Max);
    if (!magnitude)
        return std::nullopt;
    return static_cast<std::int32_t>(negative ? -*magnitude : *magnitude);
}

}  // namespace rmk40
