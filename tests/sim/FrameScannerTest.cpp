/*
 * Checks both directions of the frame format: building frames with their length and checksum, and
 * finding valid requests in a stream of characters. The scanner takes one character at a time with
 * its arrival time and collects finished requests until they are fetched. It has to find the next
 * valid frame after damaged ones or noise, and to keep a partial frame between calls.
 */
#include "sim/FrameScanner.h"
#include "SimTestSupport.h"

#include <gtest/gtest.h>

namespace rmk40sim {
namespace {

using test::request;

// Gives all characters the same arrival time, so a test that needs different times calls this once
// for each part.
std::vector<ReceivedRequest> scan(FrameScanner& scanner, const std::string& bytes, TimePoint t = {})
{
    for (char c : bytes)
        scanner.push(c, t);
    return scanner.takeRequests();
}

TEST(FrameTest, BuildsFramesWithUpperCaseChecksum)
{
    EXPECT_EQ(buildFrame('Q', ""), ">01Q0040184");
    EXPECT_EQ(buildFrame('G', "1603"), ">01G00816030248");
    // The checksum is a plain sum, so it does not depend on the order of digits or notice changes
    // that cancel out: 077 and 095 both add up to 02EA.
    EXPECT_EQ(buildFrame('X', "1011077"), ">01X011101107702EA");
    EXPECT_EQ(buildFrame('X', "1011095"), ">01X011101109502EA");
    EXPECT_EQ(buildFrame('X', "1201\"Phase 1\""), ">01X0171201\"Phase 1\"04D9");
    EXPECT_EQ(hex4(0xABC), "0ABC");
}

TEST(FrameScannerTest, AcceptsValidFramesOfEachCommand)
{
    FrameScanner scanner;
    const auto found = scan(scanner, request('Q') + request('G', "1603") + request('X', "1201", "\"Phase 1\""));
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].request.command, 'Q');
    EXPECT_EQ(found[1].request.id, "1603");
    EXPECT_EQ(found[1].request.data, "");
    EXPECT_EQ(found[2].request.id, "1201");
    EXPECT_EQ(found[2].request.data, "\"Phase 1\"");
    // Nothing may be left over after the third frame, or it would be taken as the start of the
    // next one.
    EXPECT_TRUE(scanner.empty());
}

TEST(FrameScannerTest, DropsBadFramesAndFindsTheNextOne)
{
    const std::string good = request('G', "1603");
    std::string wrongSum = good;
    wrongSum[wrongSum.size() - 1] = '9';
    std::string lowerHex = request('X', "1011", "077");  // checksum 02EA
    // The sum itself is right and only the letter case differs: hexadecimal digits must be upper
    // case.
    lowerHex.replace(lowerHex.size() - 2, 2, "ea");
    const std::vector<std::string> bad = {
        wrongSum,
        lowerHex,
        ">02G00816030248",  // wrong address
        ">01Z00816030248",  // unknown command letter
        ">01G0A816030248",  // length field not digits
        ">01Q0000184",      // length below the checksum's four
        "garbage without frame start",
    };
    for (const std::string& frame : bad) {
        // A new scanner for each bad frame, so that one case cannot influence the next.
        FrameScanner scanner;
        const auto found = scan(scanner, frame + "xx" + good);
        ASSERT_EQ(found.size(), 1u) << frame;
        EXPECT_EQ(found[0].request.id, "1603") << frame;
    }
}

TEST(FrameScannerTest, JoinsAFrameArrivingInParts)
{
    FrameScanner scanner;
    const std::string frame = request('G', "GR20");
    const TimePoint t0 {};
    EXPECT_TRUE(scan(scanner, frame.substr(0, 3), t0).empty());
    // The cuts fall before the command letter and inside the id, GR and 20, so neither needs to
    // arrive in one piece.
    EXPECT_TRUE(scan(scanner, frame.substr(3, 6), t0 + std::chrono::milliseconds(10)).empty());
    const auto found = scan(scanner, frame.substr(9), t0 + std::chrono::milliseconds(20));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].request.id, "GR20");
    // A request carries the time of its last character, not of its first; the device model's reply
    // times depend on that.
    EXPECT_EQ(found[0].complete, t0 + std::chrono::milliseconds(20));
}

}  // namespace
}  // namespace rmk40sim
