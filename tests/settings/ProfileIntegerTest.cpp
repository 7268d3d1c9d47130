/*
 * Checks the strict conversion of setting texts to 32-bit integers, and the separate step that
 * rewrites a 0x prefix to the $ form which the conversion understands. The conversion cases are
 * text and expected result pairs, run through one parameterised test in an accepted and a refused
 * group; nullopt stands for a refusal. The prefix step is tested on its own, because the
 * conversion itself refuses 0x3.
 */
#include "app/settings/ProfileInteger.h"

#include <gtest/gtest.h>

#include <limits>

namespace rmk40 {
namespace {

struct ConversionCase {
    const char* Text;
    std::optional<std::int32_t> Expected;
};

class ConvertProfileIntegerTest : public testing::TestWithParam<ConversionCase> { };

TEST_P(ConvertProfileIntegerTest, ConvertsOrRefuses)
{
    // The text is quoted in the message so that leading and trailing blanks can be seen.
    EXPECT_EQ(ConvertProfileInteger(GetParam().Text), GetParam().Expected) << "text \"" << GetParam().Text << "\"";
}

constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();

// Leading blanks, one sign and leading zeros are allowed. After $ the digits are hexadecimal in
// either case: $1F is 1 * 16 + 15 = 31. The limit is on the value and not on the number of digits,
// so the nine digits of $00000000A still give 10.
INSTANTIATE_TEST_SUITE_P(Accepted, ConvertProfileIntegerTest,
                         testing::Values(ConversionCase {"3", 3}, ConversionCase {"0003", 3},
                                         ConversionCase {"   42", 42}, ConversionCase {"+7", 7},
                                         ConversionCase {"-1", -1}, ConversionCase {"$3", 3},
                                         ConversionCase {"$1F", 31}, ConversionCase {"$1f", 31},
                                         ConversionCase {" $10", 16}, ConversionCase {"$00000000A", 10},
                                         ConversionCase {"2147483647", Max}, ConversionCase {"-2147483648", Min},
                                         ConversionCase {"$7FFFFFFF", Max}));

// Blanks are refused after the number or after a sign, and so is a sign before $. Values past the
// range are refused and not wrapped: 2147483648 is Max + 1, and $80000000 does not turn into Min.
INSTANTIATE_TEST_SUITE_P(Refused, ConvertProfileIntegerTest,
                         testing::Values(ConversionCase {"", std::nullopt}, ConversionCase {"   ", std::nullopt},
                                         ConversionCase {"3a", std::nullopt}, ConversionCase {"yes", std::nullopt},
                                         ConversionCase {"0x3", std::nullopt},  // only after HexPrefixToDollar
                                         ConversionCase {"-", std::nullopt}, ConversionCase {"+", std::nullopt},
                                         ConversionCase {"$", std::nullopt}, ConversionCase {"-$1", std::nullopt},
                                         ConversionCase {"$G", std::nullopt}, ConversionCase {"1 ", std::nullopt},
                                         ConversionCase {"- 1", std::nullopt}, ConversionCase {"1.5", std::nullopt},
                                         ConversionCase {"2147483648", std::nullopt},
                                         ConversionCase {"-2147483649", std::nullopt},
                                         ConversionCase {"$80000000", std::nullopt},
                                         ConversionCase {"$FFFFFFFF", std::nullopt},
                                         ConversionCase {"99999999999999999999999", std::nullopt}));

// The prefix has to stand at the very start with something after it, so "0x" and " 0x3" come back
// unchanged. What follows is copied without a check or a change of case.
TEST(HexPrefixToDollarTest, ReplacesOnlyALeadingZeroXOfALongerText)
{
    EXPECT_EQ(HexPrefixToDollar("0x3"), "$3");
    EXPECT_EQ(HexPrefixToDollar("0X1f"), "$1f");
    EXPECT_EQ(HexPrefixToDollar("0x"), "0x");
    EXPECT_EQ(HexPrefixToDollar("00x3"), "00x3");
    EXPECT_EQ(HexPrefixToDollar(" 0x3"), " 0x3");
    EXPECT_EQ(HexPrefixToDollar("1x3"), "1x3");
    EXPECT_EQ(HexPrefixToDollar(""), "");
}

}  // namespace
}  // namespace rmk40
