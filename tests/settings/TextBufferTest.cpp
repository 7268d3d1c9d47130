/*
 * Checks the helpers that move text into and out of fixed character arrays. CopyText cuts text to
 * leave room for a terminator and zeroes the remainder; TextOf reads up to the first zero or the
 * end of the array.
 */
#include "app/settings/TextBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace rmk40 {
namespace {

bool ZeroFrom(const char* buffer, std::size_t from, std::size_t size)
{
    return std::all_of(buffer + from, buffer + size, [](char c) { return c == '\0'; });
}

TEST(CopyTextTest, ShortTextIsCopiedAndTheRestZeroed)
{
    char buffer[8];
    // Filling with a nonzero character first exposes bytes that CopyText fails to clear.
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    CopyText(buffer, "abc");
    EXPECT_EQ(TextOf(buffer), "abc");
    EXPECT_TRUE(ZeroFrom(buffer, 3, sizeof buffer));
}

TEST(CopyTextTest, LongTextIsCutSoThatTheTerminatorFits)
{
    // A guard around the buffer shows that nothing is written past it.
    struct {
        char Buffer[8];
        char Guard[4];
    } area {};
    std::fill(std::begin(area.Guard), std::end(area.Guard), 'G');
    CopyText(area.Buffer, "0123456789");
    // Eight bytes hold seven characters and the terminator, so "789" is dropped.
    EXPECT_EQ(TextOf(area.Buffer), "0123456");
    EXPECT_EQ(area.Buffer[7], '\0');
    EXPECT_EQ(std::string(area.Guard, 4), "GGGG");
}

TEST(CopyTextTest, ExactFitAndEmptyText)
{
    char buffer[4] = {'x', 'x', 'x', 'x'};
    CopyText(buffer, "abc");
    EXPECT_EQ(TextOf(buffer), "abc");
    CopyText(buffer, "");
    EXPECT_TRUE(ZeroFrom(buffer, 0, sizeof buffer));
}

TEST(CopyTextTest, StopsAtAnEmbeddedTerminator)
{
    char buffer[8];
    // The explicit length 5 keeps the embedded zero and "cd" in the string; without it the string
    // would already end at "ab".
    CopyText(buffer, std::string("ab\0cd", 5));
    EXPECT_EQ(TextOf(buffer), "ab");
    EXPECT_TRUE(ZeroFrom(buffer, 2, sizeof buffer));
}

TEST(TextOfTest, NeverReadsPastABufferWithoutTerminator)
{
    const char buffer[3] = {'a', 'b', 'c'};
    EXPECT_EQ(TextOf(buffer), "abc");
}

}  // namespace
}  // namespace rmk40
