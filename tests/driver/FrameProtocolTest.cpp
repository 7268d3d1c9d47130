// The frame protocol against the scripted port: frames byte for byte, the
// poll counts of the waits, and replies that come late, split or damaged.

#include "FakePort.h"

#include <gtest/gtest.h>

#include <cstring>

namespace rmk40::test {
namespace {

class FrameProtocol : public ::testing::Test {
protected:
    void SetUp() override
    {
        s.Port = &port;
        s.PortHandle = port.OpenPort(0, 128, 128);
        port.ConfigurePort(s.PortHandle, 2400);
    }

    // The device answers every frame with these chunks.
    void Answer(std::vector<std::pair<int, std::string>> chunks)
    {
        port.device = [chunks](const std::string&, int32_t) { return chunks; };
    }

    std::string Frame() const { return std::string(s.RequestBuffer, static_cast<size_t>(s.RequestLength)); }

    const char* Exchange()
    {
        BuildRequest(s, 'G', "1603", "");
        DiscardInput(s);
        SendRequest(s);
        return ReadValue(s);
    }

    bool Acknowledged()
    {
        BuildRequest(s, 'Q', "", "");
        SendRequest(s);
        return WaitAck(s);
    }

    FakePort port;
    DriverState s;
};

TEST_F(FrameProtocol, BuildsTheWorkedFrames)
{
    struct Case {
        char command;
        const char* id;
        const char* data;
        const char* frame;
    };
    const Case cases[] = {
        {'Q', "", "", ">01Q0040184"},
        {'G', "1603", "", ">01G00816030248"},
        {'X', "1011", "077", ">01X011101107702EA"},
        {'X', "1011", "095", ">01X011101109502EA"},
        {'X', "1201", "\"Phase 1\"", ">01X0171201\"Phase 1\"04D9"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(BuildRequest(s, c.command, c.id, c.data));
        EXPECT_EQ(Frame(), c.frame);
        EXPECT_EQ(std::strlen(s.RequestBuffer), std::strlen(c.frame));
    }
}

TEST_F(FrameProtocol, SumsUmlautsWithTheirCodeAbove127)
{
    BuildRequest(s, 'X', "1210", "u");
    const std::string plain = Frame();
    BuildRequest(s, 'X', "1210", "\xfc");  // ü in Windows-1252
    const std::string umlaut = Frame();
    const int plainSum = std::stoi(plain.substr(plain.size() - 4), nullptr, 16);
    const int umlautSum = std::stoi(umlaut.substr(umlaut.size() - 4), nullptr, 16);
    EXPECT_EQ(umlautSum - plainSum, 252 - 'u');
}

TEST_F(FrameProtocol, RefusesAFrameOver63Characters)
{
    const std::string fits(48, 'a');
    ASSERT_TRUE(BuildRequest(s, 'X', "1201", fits.c_str()));
    EXPECT_EQ(s.RequestLength, 63);
    const std::string tooLong(49, 'a');
    EXPECT_FALSE(BuildRequest(s, 'X', "1201", tooLong.c_str()));
    EXPECT_EQ(s.RequestLength, 0);
    EXPECT_EQ(s.RequestBuffer[0], '\0');
}

TEST_F(FrameProtocol, PollIntervalFollowsTheSpeed)
{
    const std::pair<int32_t, int32_t> table[] = {{2400, 4}, {4800, 2}, {9600, 1}, {19200, 0}};
    for (const auto& [baud, interval] : table) {
        s.Baud = baud;
        EXPECT_EQ(PollInterval(s), interval) << baud;
    }
    // A 0 ms poll still waits about one character time.
    s.Baud = 19200;
    EXPECT_EQ(PollPauseMicros(s), 520);
}

TEST_F(FrameProtocol, SilentDeviceCosts55PollsAfterTheRequestsLineTime)
{
    const int64_t start = port.NowMicros();
    EXPECT_FALSE(Acknowledged());
    EXPECT_EQ(port.PollsSinceRequest(), 55);
    EXPECT_EQ(port.NowMicros() - start, LineTimeMicros(s, 11) + 55 * PollPauseMicros(s));

    port.ResetCounters();
    EXPECT_STREQ(Exchange(), "");
    EXPECT_EQ(port.PollsSinceRequest(), 55);
    // Asleep on the port, not woken once per poll: the first character's
    // wait and the still phase.
    EXPECT_LE(port.waits, 2);
}

TEST_F(FrameProtocol, CleanExchangeAsksThePortOnlyWhatItNeeds)
{
    // One count before the request (stale input), one write, one wait for
    // the answer and one read of it: no count after a wait that gave one,
    // none before a read, no second read of a reply already whole.
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> answer;
        bool acknowledgement;
    };
    const Case cases[] = {
        {"value reply", {{2, ReplyFrame("077")}}, false},
        {"alarm list", {{2, ReplyFrame("0,0,1,0,0,0,0,0,0,0,0,0,0,,0")}}, false},
        {"acknowledgement", {{2, ">011"}}, true},
    };
    for (const Case& c : cases) {
        Answer(c.answer);
        port.ResetCounters();
        if (c.acknowledgement) {
            BuildRequest(s, 'X', "2201", "1");
            DiscardInput(s);
            SendRequest(s);
            EXPECT_TRUE(WaitAck(s)) << c.what;
        } else {
            EXPECT_STRNE(Exchange(), "") << c.what;
        }
        EXPECT_EQ(port.counts, 1) << c.what;
        EXPECT_EQ(port.written.size(), 1u) << c.what;
        EXPECT_EQ(port.waits, 1) << c.what;
        EXPECT_EQ(port.reads, c.answer[0].second.size() > 32 ? 2 : 1) << c.what;
        EXPECT_TRUE(port.pauses.empty()) << c.what;
    }
}

// A port that throws stale input away itself, as the local one does: the
// protocol asks it nothing before the request, and each answer, late, in
// pieces, garbled or missing, gives what the waits give on any port, by the
// same poll.
TEST_F(FrameProtocol, APortThatDropsStaleInputKeepsEveryOutcome)
{
    const std::string reply = ReplyFrame("077");
    const std::string head = reply.substr(0, 7);
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> answer;
        int32_t hangUpAtPoll;
        const char* value;
        int32_t endPoll;  // the poll after the request at which the exchange is over
    };
    const Case cases[] = {
        {"at once", {{2, reply}}, -1, "077", 2},
        {"late, within the first character's polls", {{45, reply}}, -1, "077", 45},
        {"in pieces, each within five polls",
         {{3, head}, {7, reply.substr(7, 3)}, {11, reply.substr(10)}},
         -1,
         "077",
         11},
        {"stale while the request is on the line, then the answer",
         {{-1, ReplyFrame("999")}, {2, reply}},
         -1,
         "077",
         2},
        {"stale while the request is on the line, and no answer", {{-1, ReplyFrame("999")}}, -1, "", 55},
        {"a length field without digits", {{2, ">01A0x91234567"}}, -1, "", 8},
        {"a pause of five polls inside it", {{3, head}, {10, reply.substr(7)}}, -1, "", 9},
        {"never", {}, -1, "", 55},
        {"the line hangs up while the answer is awaited", {}, 10, "", 10},
        {"the line hangs up inside the answer", {{3, head}}, 5, "", 5},
    };
    port.dropsStale = true;
    for (const Case& c : cases) {
        Answer(c.answer);
        port.hangUpAtPoll = c.hangUpAtPoll;
        port.gone = false;
        s.PortGone = false;
        port.Pause(1000000);  // what is left of the last case arrives long before this request
        port.Inject("#####");
        port.ResetCounters();
        EXPECT_STREQ(Exchange(), c.value) << c.what;
        EXPECT_EQ(port.counts, 0) << c.what;
        EXPECT_EQ(port.PollsSinceRequest(), c.endPoll) << c.what;
        EXPECT_EQ(s.PortGone, c.hangUpAtPoll >= 0) << c.what;
    }
}

TEST_F(FrameProtocol, AcknowledgementMustBeExactlyFourCharacters)
{
    Answer({{2, ">011"}});
    EXPECT_TRUE(Acknowledged());
    Answer({{2, ">011xy"}});
    EXPECT_FALSE(Acknowledged());
    Answer({{2, ">012"}});
    EXPECT_FALSE(Acknowledged());
    Answer({{2, ">01"}});
    EXPECT_FALSE(Acknowledged());
}

TEST_F(FrameProtocol, ReplyInTwoPartsIsJoined)
{
    const std::string reply = ReplyFrame("077");
    Answer({{3, reply.substr(0, 7)}, {7, reply.substr(7)}});
    EXPECT_STREQ(Exchange(), "077");
}

TEST_F(FrameProtocol, PauseOfFivePollsInsideAReplyLosesIt)
{
    const std::string reply = ReplyFrame("077");
    // The head is seen at poll 3 and taken at poll 4; polls 5 to 9 stand still.
    Answer({{3, reply.substr(0, 7)}, {10, reply.substr(7)}});
    EXPECT_STREQ(Exchange(), "");
    port.Pause(100000);  // let the late tail arrive, to be discarded
    Answer({{3, reply.substr(0, 7)}, {9, reply.substr(7)}});
    EXPECT_STREQ(Exchange(), "077");
}

// A device server's jitter: the still phase is longer by the port's
// allowance, in whole polls (here just over one poll: two more).
TEST_F(FrameProtocol, APortsStallAllowanceLengthensTheStillPhase)
{
    const std::string reply = ReplyFrame("077");
    port.stallAllowance = PollPauseMicros(s) + 1;
    Answer({{3, reply.substr(0, 7)}, {11, reply.substr(7)}});
    EXPECT_STREQ(Exchange(), "077");
    port.Pause(100000);
    Answer({{3, reply.substr(0, 7)}, {12, reply.substr(7)}});
    EXPECT_STREQ(Exchange(), "");
}

TEST_F(FrameProtocol, LateWakeGivesTheNextPhaseItsFullFivePolls)
{
    // The head comes at poll 3; the wait that sees it ends 20 polls late,
    // as on a busy machine. The tail at poll 26 comes within five polls of
    // that late wake, so it still belongs to the reply.
    const std::string reply = ReplyFrame("077");
    Answer({{3, reply.substr(0, 7)}, {26, reply.substr(7)}});
    port.lateWakes = {20 * PollPauseMicros(s)};
    EXPECT_STREQ(Exchange(), "077");
    port.Pause(1000000);
    // A tail five polls beyond that is lost, late wake or not.
    Answer({{3, reply.substr(0, 7)}, {30, reply.substr(7)}});
    port.lateWakes = {20 * PollPauseMicros(s)};
    EXPECT_STREQ(Exchange(), "");
}

TEST_F(FrameProtocol, TakesTheValueOutOfTheReply)
{
    struct Case {
        std::string reply;
        const char* value;
    };
    const Case cases[] = {
        {ReplyFrame("\"Phase 1\""), "Phase 1"},
        {ReplyFrame("Phase 1"), "Phase 1"},
        {">01A000", ""},                        // length "000": nothing to take
        {ReplyFrame("\"\""), ""},               // an empty name
        {ReplyFrame("077") + "ab", "07702"},    // extra characters that came in time
        {">01A01x0771234", ""},                 // non-digit length announcing more than came
        {ReplyFrame("077").substr(0, 12), ""},  // shorter than announced
    };
    for (const Case& c : cases) {
        Answer({{1, c.reply}});
        EXPECT_STREQ(Exchange(), c.value) << c.reply;
    }
}

TEST_F(FrameProtocol, ReadsAFullAlarmListInReadsOfAtMost32)
{
    const std::string list = "0,0,1,0,0,0,0,0,0,0,0,0,0,,0";
    const std::string reply = ReplyFrame(list);
    ASSERT_GT(reply.size(), 32u);
    Answer({{1, reply}});  // everything waits at once
    EXPECT_EQ(std::string(Exchange()), list);
    EXPECT_LE(port.largestRead, 32);
}

TEST_F(FrameProtocol, ReplyOver63CharactersFailsWithoutOverrun)
{
    const std::string reply = ReplyFrame("\"" + std::string(60, 'n') + "\"");
    ASSERT_GT(reply.size(), 63u);
    Answer({{1, reply}});
    EXPECT_STREQ(Exchange(), "");
    EXPECT_LE(s.ReplyLength, 63);
    // What was left over is thrown away before the next request.
    Answer({{1, ReplyFrame("086")}});
    EXPECT_STREQ(Exchange(), "086");
}

TEST_F(FrameProtocol, DiscardsStaleInputBeforeTheRequest)
{
    port.Inject(std::string(70, '#'));
    Answer({{1, ReplyFrame("095")}});
    EXPECT_STREQ(Exchange(), "095");
    EXPECT_EQ(port.Unread(), "");
}

TEST_F(FrameProtocol, QuoteTextNeverOverrunsItsBuffer)
{
    EXPECT_STREQ(QuoteText(s, "Phase 1"), "\"Phase 1\"");
    const std::string huge(500, 'q');
    const char* quoted = QuoteText(s, huge.c_str());
    EXPECT_EQ(std::strlen(quoted), sizeof s.QuoteBuffer - 1);
    EXPECT_EQ(quoted[0], '"');
    EXPECT_EQ(quoted[std::strlen(quoted) - 1], '"');
}

}  // namespace
}  // namespace rmk40::test
