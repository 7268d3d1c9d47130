/*
 * Converts text between Windows-1252 and UTF-8 in both directions and pins what becomes of input
 * that has no counterpart.
 */
#include "cabinet/Windows1252.h"

#include <gtest/gtest.h>

namespace rmk40 {
namespace {

TEST(Windows1252, RoundTripsEveryByte)
{
    // Includes the zero byte and the five codes Windows-1252 leaves unassigned, such as 0x81;
    // these must survive too.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(all)), all);
}

TEST(Windows1252, KnownCharacters)
{
    EXPECT_EQ(Windows1252ToUtf8("Containert\xfcr"), "Containertür");
    // The literal is split because the c of "clock" would otherwise be read as part of the hex
    // escape.
    EXPECT_EQ(Windows1252ToUtf8("o\xb4"
                                "clock"),
              "o´clock");
    EXPECT_EQ(Windows1252ToUtf8("\xb0"
                                "C \x80"),
              "°C €");
    EXPECT_EQ(Utf8ToWindows1252("Anschlußbezeichnungen Meßwerte"),
              "Anschlu\xdf"
              "bezeichnungen Me\xdf"
              "werte");
    EXPECT_EQ(Utf8ToWindows1252("€ – „"), "\x80 \x96 \x84");
}

TEST(Windows1252, UnmappableAndMalformedInput)
{
    // One question mark per character, not per byte: each of these takes three bytes in UTF-8.
    EXPECT_EQ(Utf8ToWindows1252("日本"), "??");
    EXPECT_EQ(Utf8ToWindows1252("a\xff"
                                "b"),
              "a?b");                             // stray byte
    EXPECT_EQ(Utf8ToWindows1252("a\xc3"), "a?");  // cut sequence
}

}  // namespace
}  // namespace rmk40
