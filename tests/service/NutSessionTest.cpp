#include "service/NutSession.h"
#include "service/NutDevices.h"

#include "FakeDirectory.h"

#include <gtest/gtest.h>

namespace rmk40::service {
namespace {

using test::AnsweringReport;
using test::FakeDirectory;

class NutSessionTest : public ::testing::Test {
protected:
    NutSessionTest()
    {
        directory.set("cab1", AnsweringReport("000001100XX0000"), "Nord");
        directory.set("cab2", std::make_shared<CabinetReport>());
    }
    FakeDirectory directory;
    NutLogins logins;
    NutSession session {directory, logins, "127.0.0.1", "2.02"};
};

TEST_F(NutSessionTest, RepliesByTheProtocol)
{
    const struct {
        const char* request;
        const char* reply;
    } cases[] = {
        {"NETVER", "1.3\n"},
        {"LIST UPS",
         "BEGIN LIST UPS\nUPS cab1 \"Nord\"\nUPS cab1-ups1 \"UPS 1 of cab1 (Nord)\"\nUPS cab1-ups2 \"UPS 2 of cab1 "
         "(Nord)\"\nUPS cab2 \"Unavailable\"\nUPS cab2-ups1 \"UPS 1 of cab2\"\nUPS cab2-ups2 \"UPS 2 of cab2\"\n"
         "END LIST UPS\n"},
        {"GET VAR cab1 ambient.temperature", "VAR cab1 ambient.temperature \"24\"\n"},
        {"get var cab1 input.L1-N.voltage", "VAR cab1 input.L1-N.voltage \"230\"\n"},
        {"GET VAR cab1 input.L3-N.voltage", "ERR VAR-NOT-SUPPORTED\n"},
        {"GET VAR cab1 ambient.temperature.high", "VAR cab1 ambient.temperature.high \"40\"\n"},
        {"GET VAR cab1 rmk40.digital3.name", "VAR cab1 rmk40.digital3.name \"Containert\xc3\xbcr\"\n"},
        {"GET VAR cab1-ups1 ups.status", "VAR cab1-ups1 ups.status \"OB LB\"\n"},
        {"GET VAR cab1-ups2 ups.status", "VAR cab1-ups2 ups.status \"OL\"\n"},
        {"GET VAR cab1-ups1 rmk40.mains.name", "VAR cab1-ups1 rmk40.mains.name \"USV 1 Netz\"\n"},
        {"GET TYPE cab1 ambient.humidity", "TYPE cab1 ambient.humidity NUMBER\n"},
        {"GET TYPE cab1 device.mfr", "TYPE cab1 device.mfr STRING:64\n"},
        {"GET DESC cab1 ups.status", "DESC cab1 ups.status \"UPS status\"\n"},
        {"GET UPSDESC cab1", "UPSDESC cab1 \"Nord\"\n"},
        {"GET NUMLOGINS cab1-ups1", "NUMLOGINS cab1-ups1 0\n"},
        {"GET VAR cab2 ambient.temperature", "ERR DATA-STALE\n"},
        {"LIST VAR cab2-ups1", "ERR DATA-STALE\n"},
        {"GET VAR nowhere ups.status", "ERR UNKNOWN-UPS\n"},
        {"GET VAR cab1-ups3 ups.status", "ERR UNKNOWN-UPS\n"},
        {"LIST RW cab1", "BEGIN LIST RW cab1\nEND LIST RW cab1\n"},
        {"LIST CMD cab1", "BEGIN LIST CMD cab1\nEND LIST CMD cab1\n"},
        {"LIST ENUM cab1 ambient.humidity",
         "BEGIN LIST ENUM cab1 ambient.humidity\nEND LIST ENUM cab1 ambient.humidity\n"},
        {"LIST RANGE cab1 nothing", "ERR VAR-NOT-SUPPORTED\n"},
        {"LIST CLIENT cab1", "BEGIN LIST CLIENT cab1\nEND LIST CLIENT cab1\n"},
        {"GET CMDDESC cab1 load.off", "ERR CMD-NOT-SUPPORTED\n"},
        {"SET VAR cab1 ups.id \"x\"", "ERR ACCESS-DENIED\n"},
        {"INSTCMD cab1 load.off", "ERR ACCESS-DENIED\n"},
        {"LOGIN cab1-ups1", "ERR USERNAME-REQUIRED\n"},
        {"PRIMARY cab1-ups1", "ERR USERNAME-REQUIRED\n"},
        {"FSD cab1-ups1", "ERR ACCESS-DENIED\n"},
        {"STARTTLS", "ERR FEATURE-NOT-CONFIGURED\n"},
        {"GET", "ERR INVALID-ARGUMENT\n"},
        {"GET VAR cab1", "ERR INVALID-ARGUMENT\n"},
        {"GET FOO cab1 x", "ERR INVALID-ARGUMENT\n"},
        {"LIST VAR", "ERR INVALID-ARGUMENT\n"},
        {"GET VAR \"cab1", "ERR INVALID-ARGUMENT\n"},
        {"NETVER extra", "ERR INVALID-ARGUMENT\n"},
        {"", "ERR UNKNOWN-COMMAND\n"},
        {"REQ cab1 ups.status", "ERR UNKNOWN-COMMAND\n"},
        {"\x01\xff\xfe GET", "ERR UNKNOWN-COMMAND\n"},
        {"GET VAR ../../etc/passwd x", "ERR UNKNOWN-UPS\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(session.handle(c.request), c.reply) << c.request;
}

TEST_F(NutSessionTest, UpsmonLogsInAsPrimaryAndIsCountedUntilItGoes)
{
    for (const char* request : {"USERNAME monuser", "PASSWORD secret"})
        EXPECT_EQ(session.handle(request), "OK\n");
    EXPECT_EQ(session.handle("USERNAME other"), "ERR ALREADY-SET-USERNAME\n");
    EXPECT_EQ(session.handle("LOGIN nowhere"), "ERR UNKNOWN-UPS\n");
    EXPECT_EQ(session.handle("LOGIN cab1-ups1"), "OK\n");
    EXPECT_EQ(session.handle("LOGIN cab1-ups1"), "ERR ALREADY-LOGGED-IN\n");
    EXPECT_EQ(session.handle("PRIMARY cab1-ups1"), "OK PRIMARY-GRANTED\n");
    EXPECT_EQ(session.handle("MASTER cab1-ups1"), "OK MASTER-GRANTED\n");
    {
        NutSession other(directory, logins, "10.0.0.9", "2.02");
        EXPECT_EQ(other.handle("GET NUMLOGINS cab1-ups1"), "NUMLOGINS cab1-ups1 1\n");
        EXPECT_EQ(other.handle("LIST CLIENT cab1-ups1"),
                  "BEGIN LIST CLIENT cab1-ups1\nCLIENT cab1-ups1 127.0.0.1\nEND LIST CLIENT cab1-ups1\n");
        EXPECT_EQ(other.handle("FSD cab1-ups1"), "ERR ACCESS-DENIED\n");
    }
    EXPECT_EQ(session.handle("FSD cab1-ups1"), "OK FSD-SET\n");
    EXPECT_EQ(session.handle("GET VAR cab1-ups1 ups.status"), "VAR cab1-ups1 ups.status \"FSD OB LB\"\n");
    EXPECT_EQ(session.handle("LOGOUT"), "OK Goodbye\n");
    EXPECT_TRUE(session.finished());
}

TEST_F(NutSessionTest, LoginEndsWithTheSession)
{
    {
        NutSession upsmon(directory, logins, "127.0.0.2", "2.02");
        for (const char* request : {"USERNAME u", "PASSWORD p", "LOGIN cab1-ups2"})
            ASSERT_EQ(upsmon.handle(request), "OK\n");
        EXPECT_EQ(logins.count("cab1-ups2"), 1);
    }
    EXPECT_EQ(logins.count("cab1-ups2"), 0);
}

// A session builds a device once per report; each report the cabinet
// publishes after that is what the next request sees.
TEST_F(NutSessionTest, EachRequestSeesTheCabinetsLatestReport)
{
    EXPECT_EQ(session.handle("GET VAR cab1 ambient.temperature"), "VAR cab1 ambient.temperature \"24\"\n");
    auto warmer = AnsweringReport("000001100XX0000");
    warmer->reading->Temperature = 31;
    directory.set("cab1", warmer, "Nord");
    EXPECT_EQ(session.handle("GET VAR cab1 ambient.temperature"), "VAR cab1 ambient.temperature \"31\"\n");
    EXPECT_EQ(session.handle("GET VAR cab1-ups1 ups.status"), "VAR cab1-ups1 ups.status \"OB LB\"\n");
    directory.set("cab1", AnsweringReport("000000000XX0000"), "Nord");
    EXPECT_EQ(session.handle("GET VAR cab1-ups1 ups.status"), "VAR cab1-ups1 ups.status \"OL\"\n");
    directory.set("cab1", directory.find("cab1")->report, "Sued");
    EXPECT_EQ(session.handle("GET UPSDESC cab1-ups2"), "UPSDESC cab1-ups2 \"UPS 2 of cab1 (Sued)\"\n");
    directory.set("cab1", std::make_shared<CabinetReport>(), "Nord");
    EXPECT_EQ(session.handle("GET VAR cab1 ambient.temperature"), "ERR DATA-STALE\n");
    directory.remove("cab1");
    EXPECT_EQ(session.handle("GET VAR cab1 ambient.temperature"), "ERR UNKNOWN-UPS\n");
}

TEST(NutDevices, DeviceTextsAreEscapedAndMadeSafe)
{
    FakeDirectory directory;
    directory.set("cab1", AnsweringReport("000000000XX0000", "A \"B\" \\C\r\nERR x"), "say \"hi\"");
    NutLogins logins;
    NutSession session(directory, logins, "127.0.0.1", "2.02");
    EXPECT_EQ(session.handle("GET VAR cab1 device.model"), "VAR cab1 device.model \"A \\\"B\\\" \\\\C??ERR x\"\n");
    EXPECT_EQ(session.handle("GET UPSDESC cab1"), "UPSDESC cab1 \"say \\\"hi\\\"\"\n");
    const struct {
        std::string in, out;
    } texts[] = {
        {"T\xc3\xbcr", "T\xc3\xbcr"}, {"\xfc", "?"},           {"\xc3", "?"},        {"\xe2\x82\xac", "\xe2\x82\xac"},
        {"\xc0\xaf", "??"},           {"\xed\xa0\x80", "???"}, {"a\x7f\tb", "a??b"}, {"\xc2\x85", "?"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(NutSafeText(t.in), t.out) << t.in;
}

TEST(NutWords, QuotesAndEscapes)
{
    EXPECT_EQ(NutWords("SET VAR u x \"a \\\"b\\\" \\\\c\"").value(),
              (std::vector<std::string> {"SET", "VAR", "u", "x", "a \"b\" \\c"}));
    EXPECT_EQ(NutWords("  GET\tVAR  u  ").value(), (std::vector<std::string> {"GET", "VAR", "u"}));
    EXPECT_FALSE(NutWords("GET \"open"));
}

}  // namespace
}  // namespace rmk40::service
