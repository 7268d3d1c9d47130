// A query's parameters as a page reads them: decoded, the first of a name,
// and none where the encoding is broken rather than a guess.

#include "http/UrlDecoding.h"

#include <gtest/gtest.h>

namespace rmk40::http {
namespace {

TEST(UrlDecoding, QueryParametersAreDecodedAndTheFirstOfANameCounts)
{
    const struct {
        const char* query;
        const char* name;
        std::optional<std::string> value;
    } cases[] = {
        {"target=cab1", "target", "cab1"},
        {"a=1&target=Schrank%203&target=other", "target", "Schrank 3"},
        {"target=a+b%2Bc", "target", "a b+c"},
        {"tar%67et=x", "target", "x"},
        {"target=", "target", ""},
        {"target", "target", ""},
        {"targets=x&xtarget=y", "target", std::nullopt},
        {"target=%zz", "target", std::nullopt},
        {"target=ab%4", "target", std::nullopt},
        {"", "target", std::nullopt},
        {"target=%00", "target", std::string(1, '\0')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QueryParameter(c.query, c.name), c.value) << c.query;
}

TEST(UrlDecoding, APlusIsABlankOnlyInAQuery)
{
    EXPECT_EQ(PercentDecoded("/a+b%2F", false), "/a+b/");
    EXPECT_EQ(PercentDecoded("/a+b", true), "/a b");
    EXPECT_EQ(PercentDecoded("/a%", false), std::nullopt);
}

}  // namespace
}  // namespace rmk40::http
