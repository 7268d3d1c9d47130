// The Telnet side of a device server link, byte by byte.

#include "driver/TelnetCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace rmk40::test {
namespace {

std::string Bytes(std::initializer_list<int> codes)
{
    std::string s;
    for (const int c : codes)
        s += static_cast<char>(c);
    return s;
}

TEST(TelnetCodec, DataBytes0xFFAreDoubledAndUndoubled)
{
    EXPECT_EQ(TelnetCodec::Escape("T\xfcr\xff", 4), "T\xfcr\xff\xff");
    TelnetCodec codec;
    std::string data, reply;
    const std::string wire = "Schrank \xff\xff" + Bytes({255, 241}) + "!";  // an IAC NOP in between
    codec.Feed(wire.data(), wire.size(), data, reply);
    EXPECT_EQ(data, "Schrank \xff!");
    EXPECT_EQ(reply, "");
}

TEST(TelnetCodec, CommandsSplitAcrossReadsAreTakenWhole)
{
    // The server's greeting, a baud-rate answer with a 0xFF inside and data
    // around them, fed one byte per read.
    const std::string wire = "a" + Bytes({255, 253, 44, 255, 251, 1, 255, 253, 24}) + "b"
        + Bytes({255, 250, 44, 101, 0, 0, 255, 255, 255, 255, 255, 240}) + "c";
    TelnetCodec codec;
    codec.Greeting();
    std::string data, reply;
    for (const char byte : wire)
        codec.Feed(&byte, 1, data, reply);
    EXPECT_EQ(data, "abc");
    EXPECT_TRUE(codec.ComPortAgreed());
    EXPECT_EQ(codec.Answers(TelnetCodec::SetBaudRate), 1u);
    EXPECT_EQ(codec.LastAnswer(TelnetCodec::SetBaudRate), Bytes({0, 0, 255, 255}));
    // Echo and the terminal type are refused; COM-PORT, asked for, needs no answer.
    EXPECT_EQ(reply, Bytes({255, 254, 1, 255, 252, 24}));
}

TEST(TelnetCodec, ASubnegotiationWithoutEndIsNoAnswerAndTheDataAfterItArrives)
{
    const std::string wire = Bytes({255, 250, 44, 101}) + std::string(1 << 20, '\x01') + Bytes({255, 240}) + "after";
    TelnetCodec codec;
    std::string data, reply;
    codec.Feed(wire.data(), wire.size(), data, reply);
    EXPECT_EQ(data, "after");
    EXPECT_EQ(codec.Answers(TelnetCodec::SetBaudRate), 0u);
    EXPECT_EQ(codec.LastAnswer(TelnetCodec::SetBaudRate), "");
}

}  // namespace
}  // namespace rmk40::test
