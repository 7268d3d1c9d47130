/*
 * Checks the faults that can be switched on to disturb the device's replies. A test sets fields of
 * the model's fault plan, sends ordinary requests and compares the replies with the undisturbed
 * ones. Silence lasts until it is switched off, while the other faults are mostly spent on the
 * next reply they fit, so the order of requests after setting one matters. Where a fault does not
 * fit a reply, as with a bad length in an acknowledgement, it waits for one that it does.
 */
#include "SimTestSupport.h"
#include "sim/DeviceModel.h"

#include <gtest/gtest.h>

namespace rmk40sim {
namespace {

using test::request;

class FaultTest : public ::testing::Test, protected test::ModelAt {
protected:
    // A reference into the model itself, so a field set through it applies from the next request
    // on.
    FaultPlan& faults() { return model.faults(); }
    const std::string tempReply = ">01A0070770215";

    // 77 °F makes 1603 answer "077", which is the value that tempReply and its checksum are built
    // on.
    void SetUp() override { model.cabinet().setTemperatureF(77); }
};

TEST_F(FaultTest, SilenceLastsUntilSwitchedOff)
{
    faults().silence = true;
    EXPECT_EQ(exchange(request('Q')), "");
    EXPECT_EQ(exchange(request('G', "1603")), "");
    faults().silence = false;
    EXPECT_EQ(exchange(request('Q')), ">011");
    // Silence holds back the replies only: the requests are still received and counted, two of
    // them suppressed and the third answered.
    EXPECT_EQ(model.counters().repliesSuppressed, 2u);
    EXPECT_EQ(model.counters().framesReceived, 3u);
}

TEST_F(FaultTest, DropSwallowsTheNextReplies)
{
    faults().dropReplies = 2;
    EXPECT_EQ(exchange(request('Q')), "");
    EXPECT_EQ(exchange(request('G', "1603")), "");
    EXPECT_EQ(exchange(request('G', "1603")), tempReply);
}

TEST_F(FaultTest, SplitPausesInsideTheNextReplyThatIsLongEnough)
{
    faults().splitAfter = 7;
    faults().splitPauseMs = 30;
    EXPECT_EQ(exchange(request('Q')), ">011") << "too short to split: left for the next reply";
    // The reply has 14 characters and is cut into 7 and 7, >01A007 and 0770215, so the pause falls
    // between the length field and the value.
    const auto replies = feed(request('G', "1603"));
    ASSERT_EQ(replies.size(), 1u);
    ASSERT_EQ(replies[0].segments.size(), 2u);
    EXPECT_EQ(replies[0].segments[0].bytes, tempReply.substr(0, 7));
    EXPECT_EQ(replies[0].segments[1].bytes, tempReply.substr(7));
    EXPECT_EQ(replies[0].segments[1].pauseBefore, std::chrono::milliseconds(30));
    EXPECT_EQ(feed(request('G', "1603"))[0].segments.size(), 1u);
}

TEST_F(FaultTest, GarbageBeforeOrInsteadOfTheReply)
{
    faults().garbageBytes = 6;
    const std::string before = exchange(request('G', "1603"));
    ASSERT_EQ(before.size(), 6 + tempReply.size());
    EXPECT_EQ(before.substr(6), tempReply);
    // The garbage must not hold a '>', or a host looking for the start of a frame would begin in
    // the wrong place.
    EXPECT_EQ(before.substr(0, 6).find('>'), std::string::npos);

    faults().garbageBytes = 5;
    faults().garbageInstead = true;
    const std::string instead = exchange(request('Q'));
    EXPECT_EQ(instead.size(), 5u);
    EXPECT_EQ(instead.find('>'), std::string::npos);
    EXPECT_EQ(exchange(request('Q')), ">011");
}

TEST_F(FaultTest, ShortReplyEndsBeforeTheAnnouncedLength)
{
    faults().shortBy = 3;
    // The length field still says 007 while only 11 of the 14 characters come, so a host that
    // trusts it waits for three more.
    EXPECT_EQ(exchange(request('G', "1603")), tempReply.substr(0, tempReply.size() - 3));
    faults().shortBy = 1;
    EXPECT_EQ(exchange(request('Q')), ">01");
}

TEST_F(FaultTest, BadLengthFieldInTheNextValueReply)
{
    faults().badLength = true;
    EXPECT_EQ(exchange(request('Q')), ">011") << "acknowledgements have no length field";
    const std::string reply = exchange(request('G', "1603"));
    ASSERT_EQ(reply.size(), tempReply.size());
    // Characters 4 to 6 hold the length and the middle one is spoiled. The rest is compared from
    // character 7 on, which shows that the checksum stays 0215 and is not adapted to the changed
    // field.
    EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(reply[5])));
    EXPECT_EQ(reply.substr(7), tempReply.substr(7));
    EXPECT_EQ(exchange(request('G', "1603")), tempReply);
}

// The value is wrong, everything else about the reply is right: only a look
// at the value can tell.
TEST_F(FaultTest, DamagedValueComesInAWellFramedReply)
{
    faults().damageWith = '#';
    EXPECT_EQ(exchange(request('Q')), ">011") << "acknowledgements carry no value";
    // The character at half the value's size is replaced: index 3 / 2 = 1 in 077, and index 9 / 2
    // = 4 in "Talvorn" with its quotes, which is the v.
    EXPECT_EQ(exchange(request('G', "1603")), test::valueReply("0#7"));
    EXPECT_EQ(value("1004"), "\"RMK40-0815-4711\"") << "used up by one reply";
    faults().damageWith = '?';
    EXPECT_EQ(exchange(request('G', "1001")), test::valueReply("\"Tal?orn\""));
}

TEST_F(FaultTest, ExtraCharactersAfterTheNextAcknowledgement)
{
    faults().extraAfterAck = 2;
    // A value reply passes unchanged and leaves the fault pending for the acknowledgement after
    // it.
    EXPECT_EQ(exchange(request('G', "1603")), tempReply);
    const std::string ack = exchange(request('Q'));
    EXPECT_EQ(ack.size(), 6u);
    EXPECT_EQ(ack.substr(0, 4), ">011");
    EXPECT_EQ(exchange(request('Q')), ">011");
}

TEST_F(FaultTest, SlowAnswerDelaysOnlyTheNextReply)
{
    faults().slowMs = 250;
    const auto first = model.feed(request('Q'), t0, 2400);
    // Sent five seconds later, well after the first reply is due, so the delayed reply cannot
    // influence this one.
    const auto second = model.feed(request('Q'), t0 + std::chrono::seconds(5), 2400);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    const Duration frameTime = 11 * characterTime(2400);  // all 11 characters of the frame are in
    EXPECT_EQ(first[0].due, t0 + frameTime + std::chrono::milliseconds(250));
    EXPECT_EQ(second[0].due, t0 + std::chrono::seconds(5) + frameTime);
}

}  // namespace
}  // namespace rmk40sim
