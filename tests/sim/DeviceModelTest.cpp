/*
 * Checks how the simulated device answers the bytes a host sends it. A test builds a request
 * frame, passes it in with a time and a speed, and looks at the reply text, its due time or the
 * counters. Due times are computed from t0 and compared, so no test here waits for a delay to
 * pass. Cabinet readings and inputs are set directly on the model, while settings go through X
 * requests and are often proven by a G request afterwards. gtest builds a new fixture for each
 * test, so changed settings do not leak into the next one.
 */
#include "sim/DeviceModel.h"
#include "SimTestSupport.h"

#include <gtest/gtest.h>

namespace rmk40sim {
namespace {

using test::quote;
using test::request;

class DeviceModelTest : public ::testing::Test, protected test::ModelAt { };

// The three digits after A count the value plus the four checksum digits: "077" gives 3 + 4 = 007.
// The checksum is the hexadecimal sum of all characters before it, '>' included, here 533 = 0215.
// An acknowledgement is a bare >011 with neither field.
TEST_F(DeviceModelTest, RepliesByteForByte)
{
    model.cabinet().setTemperatureF(77);
    EXPECT_EQ(exchange(request('Q')), ">011");
    EXPECT_EQ(exchange(request('G', "1603")), ">01A0070770215");
    EXPECT_EQ(exchange(request('G', "1002")), ">01A011\"RMK40\"0304");
    EXPECT_EQ(exchange(request('G', "GR20")), ">01A0320,0,0,0,,0,0,0,0,0,0,0,0,0,0067D");
    // The umlaut is the single byte FC, so the length is 12 characters + 2 quotes + 4 checksum
    // digits = 018. Encoded as UTF-8 it would take two bytes, and both length and checksum would
    // change.
    EXPECT_EQ(exchange(request('G', "1212")), ">01A018\"Containert\xFCr\"0742");
    EXPECT_EQ(exchange(request('X', "2404", "095")), ">011");
}

TEST_F(DeviceModelTest, AnswersTheReadVocabulary)
{
    // Temperatures are answered as three digits in whole degrees, so 80.4 reads as 080.
    model.cabinet().setTemperatureF(80.4);
    model.cabinet().setHumidity(38);
    // Phases count from 0: index 1 is the one that 1621 reads, and 1622 belongs to phase 3.
    model.cabinet().setPhaseVolts(1, 228);
    model.cabinet().firmware = "1.0";
    EXPECT_EQ(value("1001"), quote("Talvorn"));
    EXPECT_EQ(value("1003"), quote("1.0"));
    EXPECT_EQ(value("1004").front(), '"');
    EXPECT_EQ(value("1603"), "080");
    EXPECT_EQ(value("1602"), "038");
    EXPECT_EQ(value("1621"), "228");
    EXPECT_EQ(value("1622"), "000");  // phase 3 not wired by default
    EXPECT_EQ(value("1011"), "077");
    EXPECT_EQ(value("2404"), "095");
    EXPECT_EQ(value("2402"), "090");
    EXPECT_EQ(value("1801"), "1");  // 80 °F is above the fan threshold of 77 °F
    EXPECT_EQ(value("1802"), "0");
    EXPECT_EQ(value("1803"), "0");
}

TEST_F(DeviceModelTest, RefusesUnknownOrMalformedRequests)
{
    // Besides the unknown and the read-only id, these fail on their data: a threshold with two
    // digits or with a letter in it, a switch value other than 0 or 1, an unknown speed code, and
    // data on G and Q requests, which take none.
    const std::vector<std::string> refused = {
        request('G', "9999"),       request('X', "1603", "080"),  // read-only
        request('X', "1011", "77"), request('X', "1011", "7a7"), request('X', "2201", "2"),
        request('X', "3003", "9"),  request('G', "1603", "1"),   request('Q', "", "1"),
    };
    for (const std::string& frame : refused)
        EXPECT_EQ(exchange(frame), "") << frame;
    // A refused request gets silence instead of an error reply, so the counter is what shows that
    // the model noticed it.
    EXPECT_EQ(model.counters().framesRefused, refused.size());
    EXPECT_EQ(model.counters().framesAnswered, 0u);
}

TEST_F(DeviceModelTest, StoresThresholdsAsWritten)
{
    // The first element names its type and fixes it for the list; the plain braces after it are
    // converted to the same pair.
    for (const auto& [id, digits] : {std::pair {"1011", "104"}, {"2404", "113"}, {"2402", "095"}}) {
        EXPECT_EQ(exchange(request('X', id, digits)), ">011");
        EXPECT_EQ(value(id), digits);
    }
}

TEST_F(DeviceModelTest, OutputsFollowForcingAndAutomatics)
{
    model.cabinet().setTemperatureF(70);
    EXPECT_EQ(value("1801"), "0");
    EXPECT_EQ(exchange(request('X', "2201", "1")), ">011");
    EXPECT_EQ(value("1801"), "1");
    // Writing 0 ends the forcing but does not hold the output off. The fan stays off here because
    // 70 °F is below the default threshold of 77 °F; once the threshold drops to 68 °F it runs
    // although 2201 is still 0.
    EXPECT_EQ(exchange(request('X', "2201", "0")), ">011");
    EXPECT_EQ(value("1801"), "0");
    EXPECT_EQ(exchange(request('X', "1011", "068")), ">011");  // fan threshold 20 °C: automatic on
    EXPECT_EQ(value("1801"), "1");

    EXPECT_EQ(exchange(request('X', "2202", "1")), ">011");
    EXPECT_EQ(value("1802"), "1");
    EXPECT_EQ(exchange(request('X', "2202", "0")), ">011");
    // The same holds for 2202: with forcing back at 0, the active security input alone switches
    // 1802 on.
    model.cabinet().setInputActive(kSecurity, true);
    EXPECT_EQ(value("1802"), "1");

    EXPECT_EQ(exchange(request('X', "2203", "1")), ">011");
    EXPECT_EQ(value("1803"), "1");
}

TEST_F(DeviceModelTest, StoresNamesAndRefusesThemForUnusedInputs)
{
    EXPECT_EQ(exchange(request('X', "1201", quote("Phase \"A\" Nord"))), ">011");
    EXPECT_EQ(value("1201"), quote("Phase \"A\" Nord"));
    EXPECT_EQ(exchange(request('X', "1214",
                               quote("T\xFC"
                                     "r hinten"))),
              ">011");
    EXPECT_EQ(value("1214"),
              quote("T\xFC"
                    "r hinten"));

    // Phase 3 is not wired: neither written nor read.
    EXPECT_EQ(exchange(request('X', "1203", quote("L3"))), "");
    EXPECT_EQ(exchange(request('G', "1203")), "");
    // Use is looked up at the time of the request, so switching an input off or on takes effect
    // with the next write. The L3 name refused above is accepted once phase 3 is in use.
    model.cabinet().setInUse(kDigital2, false);
    EXPECT_EQ(exchange(request('X', "1211", quote("PIR"))), "");
    model.cabinet().setInUse(kPhase3, true);
    EXPECT_EQ(exchange(request('X', "1203", quote("L3"))), ">011");

    EXPECT_EQ(exchange(request('X', "1210", quote(std::string(50, 'n')))), ">011");
    // The limit of 50 counts the name without its quotes. A name that is too long is refused
    // whole, not cut, and the earlier name stays stored.
    EXPECT_EQ(exchange(request('X', "1210", quote(std::string(51, 'n')))), "");
    EXPECT_EQ(value("1210"), quote(std::string(50, 'n')));
}

TEST_F(DeviceModelTest, ChangesSpeedAfterAcknowledgingAtTheOldOne)
{
    for (const auto& [code, baud] : {std::pair {"5", 9600}, {"4", 4800}}) {
        // A new device for each code, because the first round leaves its device at 9600 baud,
        // where a request at 2400 would go unheard.
        DeviceModel device(t0);
        const auto replies = device.feed(request('X', "3003", code), t0, 2400);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].text(), ">011");
        // The reply carries the speed it has to be sent at. It must be the old one, since the host
        // is still listening there, although device.baud() already gives the new one.
        EXPECT_EQ(replies[0].baud, 2400);
        EXPECT_EQ(device.baud(), baud);
        EXPECT_TRUE(device.feed(request('Q'), t0, 2400).empty()) << "old speed is line noise now";
        const auto atNewSpeed = device.feed(request('Q'), t0, baud);
        ASSERT_EQ(atNewSpeed.size(), 1u);
        EXPECT_EQ(atNewSpeed[0].baud, baud);
    }
}

TEST_F(DeviceModelTest, DropsBytesSentAtAnotherSpeed)
{
    const std::string frame = request('Q');
    EXPECT_TRUE(feed(frame, 9600).empty());
    EXPECT_EQ(model.counters().bytesAtWrongSpeed, frame.size());
    // Half a frame at the right speed spoiled by noise at the wrong one.
    EXPECT_TRUE(feed(frame.substr(0, 5), 2400).empty());
    // Five of the 11 characters are in when the noise comes. The remaining six must not complete
    // the frame, and the full frame sent afterwards shows that the leftovers do not spoil the next
    // request.
    EXPECT_TRUE(feed("xx", 4800).empty());
    EXPECT_TRUE(feed(frame.substr(5), 2400).empty());
    EXPECT_EQ(exchange(frame, 2400), ">011");
}

TEST_F(DeviceModelTest, RequestCountsAsReceivedWhenItsLastCharacterArrived)
{
    const std::string frame = request('G', "1603");  // 15 characters
    const Duration perChar = characterTime(2400);
    // All 15 characters are handed over at once, but the model spaces them out as the line would,
    // one character time each from t0.
    const auto replies = model.feed(frame, t0, 2400);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].due, t0 + 15 * perChar);  // the last one's bits are through

    // Characters read late are in one character time after they were read.
    DeviceModel slow(t0);
    EXPECT_TRUE(slow.feed(frame.substr(0, 14), t0, 2400).empty());
    const TimePoint late = t0 + std::chrono::milliseconds(500);
    // The first 14 characters were through long before this one is read, so its arrival counts
    // from the read time, not from t0. Without that the reply would be due before the request was
    // complete.
    const auto lateReplies = slow.feed(frame.substr(14), late, 2400);
    ASSERT_EQ(lateReplies.size(), 1u);
    EXPECT_EQ(lateReplies[0].due, late + perChar);
}

TEST_F(DeviceModelTest, AnswerDelayPostponesTheReply)
{
    model.setAnswerDelayMs(40);
    const auto replies = model.feed(request('Q'), t0, 2400);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].due, t0 + 11 * characterTime(2400) + std::chrono::milliseconds(40));
}

TEST_F(DeviceModelTest, ForgetsAPartialFrameAfterLineSilence)
{
    const std::string frame = request('Q');
    EXPECT_TRUE(model.feed(frame.substr(0, 6), t0, 2400).empty());
    // Silence counts from the last character, which arrives six character times after t0. The
    // extra 100 ms cover that, so the pause is longer than kIdleReset either way.
    const TimePoint later = t0 + DeviceModel::kIdleReset + std::chrono::milliseconds(100);
    // If the first six characters were still held, these five would complete the frame and bring a
    // reply.
    EXPECT_TRUE(model.feed(frame.substr(6), later, 2400).empty());
    EXPECT_EQ(model.feed(frame, later, 2400).size(), 1u);
}

}  // namespace
}  // namespace rmk40sim
