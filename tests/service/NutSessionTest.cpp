#include "service/NutSession.h"
#include "service/NutDevices.h"
#include "service/PasswordHash.h"

#include "FakeDirectory.h"

#include <gtest/gtest.h>

#include <sstream>

namespace rmk40::service {
namespace {

using test::AnsweringReport;
using test::FakeDirectory;

// Builds one row of the user table. The password is "secret" for each user, so tests differ only
// in the name and the rights they pass.
NutUser User(std::string name, bool maySet, std::vector<std::string> commands, UpsmonRole upsmon = UpsmonRole::None)
{
    // Static, so the hash is made at the first call only, and all users carry the same one.
    static const std::string hash = HashPassword("secret").value();
    NutUser user {std::move(name), hash, maySet, false, std::move(commands), upsmon};
    // Reads the member, not the parameter, which the line above has moved from. Only a list that
    // is exactly {"all"} gives every command; "all" next to another name would not set the flag.
    user.allCommands = user.commands == std::vector<std::string> {"all"};
    return user;
}

// One user for each kind of right: "board" may set variables and run any command, "reader"
// neither, "fan" runs a single command, and the last two differ only in their upsmon role. The
// name "nobody", used further down, is left out on purpose of this list and stands for an unknown
// user.
std::vector<NutUser> Users()
{
    return {User("board", true, {"all"}), User("reader", false, {}), User("fan", false, {"rmk40.output.fan.force"}),
            User("monuser", false, {}, UpsmonRole::Primary), User("watcher", false, {}, UpsmonRole::Secondary)};
}

// The members are built in the order they are declared and destroyed in reverse. The session takes
// the three objects above it, so it must stay last: when it goes, it gives up its login in the
// counts, which must still exist then.
class NutSessionTest : public ::testing::Test {
protected:
    // Runs after the session member is built, so the session starts on an empty directory and has
    // to look cabinets up at each request.
    NutSessionTest()
    {
        // In the status text, counted from zero, character 5 is the low battery of UPS 1 and
        // character 6 its mains failure. Both are set here, which gives "OB LB" for cab1-ups1 and
        // leaves cab1-ups2 at "OL".
        directory.set("cab1", AnsweringReport("000001100XX0000"), "Nord");
        // A report without any reading: the cabinet is known and is listed, but requests for its
        // values answer DATA-STALE rather than UNKNOWN-UPS.
        directory.set("cab2", std::make_shared<CabinetReport>());
    }
    // A session that gave this user's name and password.
    std::unique_ptr<NutSession> as(const std::string& user, const std::string& password = "secret",
                                   const std::string& address = "127.0.0.1")
    {
        // Each call makes a session of its own on the shared directory and counts. Used as a
        // temporary, as in as("reader")->handle(...), it ends with the full expression and any
        // login it made ends too.
        auto s = std::make_unique<NutSession>(directory, logins, access, address, "2.02");
        EXPECT_EQ(s->handle("USERNAME " + user), "OK\n");
        // A wrong password gets OK here as well. The check is made at the first request that needs
        // a right, so that request carries the refusal, and the delay if there is one.
        EXPECT_EQ(s->handle("PASSWORD " + password), "OK\n");
        return s;
    }
    FakeDirectory directory;
    NutLogins logins;
    NutAccess access {Users()};
    // No TLS connection is passed, which is why STARTTLS answers FEATURE-NOT-CONFIGURED in this
    // fixture.
    NutSession session {directory, logins, access, "127.0.0.1", "2.02"};
};

// The whole table runs on one session that never names a user, so a row must not leave state
// behind that a later row would see. This also shows which check comes first: SET VAR on "nowhere"
// answers UNKNOWN-UPS, while the same request on cab1 gets as far as USERNAME-REQUIRED.
TEST_F(NutSessionTest, RepliesByTheProtocol)
{
    // Some rows differ in one point only. A variable that exists but has no choices gives an empty
    // ENUM or RANGE list, whereas an unknown one is an error. The name of a contact is STRING:46
    // RW on the cabinet, but the mains name seen through cab1-ups1 is a plain STRING:64, because
    // the UPS devices have nothing writable.
    const struct {
        // The request comes without its line end; the reply below has one after each line.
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
        {"GET DESC cab1 no.such", "DESC cab1 no.such \"Unavailable\"\n"},
        // Sent back unquoted, a blank or quote would add words to the reply.
        {"GET DESC cab1 \"ups status\"", "ERR VAR-NOT-SUPPORTED\n"},
        {"GET DESC cab1 \"ups\\\"status\"", "ERR VAR-NOT-SUPPORTED\n"},
        {"GET UPSDESC cab1", "UPSDESC cab1 \"Nord\"\n"},
        {"GET NUMLOGINS cab1-ups1", "NUMLOGINS cab1-ups1 0\n"},
        {"GET VAR cab2 ambient.temperature", "ERR DATA-STALE\n"},
        {"LIST VAR cab2-ups1", "ERR DATA-STALE\n"},
        {"GET VAR nowhere ups.status", "ERR UNKNOWN-UPS\n"},
        {"GET VAR cab1-ups3 ups.status", "ERR UNKNOWN-UPS\n"},
        {"LIST RW cab1",
         "BEGIN LIST RW cab1\nRW cab1 ambient.humidity.high \"90\"\nRW cab1 ambient.temperature.high \"40\"\n"
         "RW cab1 rmk40.digital3.name \"Containert\xc3\xbcr\"\nRW cab1 rmk40.fan.temperature \"25\"\n"
         "RW cab1 rmk40.ups1.mains.name \"USV 1 Netz\"\nEND LIST RW cab1\n"},
        {"LIST RW cab1-ups1", "BEGIN LIST RW cab1-ups1\nEND LIST RW cab1-ups1\n"},
        {"LIST RW cab2", "ERR DATA-STALE\n"},
        {"LIST CMD cab1",
         "BEGIN LIST CMD cab1\nCMD cab1 rmk40.output.fan.auto\nCMD cab1 rmk40.output.fan.force\n"
         "CMD cab1 rmk40.output.security.auto\nCMD cab1 rmk40.output.security.force\n"
         "CMD cab1 rmk40.output.digital1.auto\nCMD cab1 rmk40.output.digital1.force\nEND LIST CMD cab1\n"},
        {"LIST CMD cab1-ups2", "BEGIN LIST CMD cab1-ups2\nEND LIST CMD cab1-ups2\n"},
        {"LIST ENUM cab1 ambient.temperature.high",
         "BEGIN LIST ENUM cab1 ambient.temperature.high\nENUM cab1 ambient.temperature.high \"35\"\n"
         "ENUM cab1 ambient.temperature.high \"40\"\nENUM cab1 ambient.temperature.high \"45\"\n"
         "ENUM cab1 ambient.temperature.high \"50\"\nEND LIST ENUM cab1 ambient.temperature.high\n"},
        {"LIST ENUM cab1 ambient.humidity.high",
         "BEGIN LIST ENUM cab1 ambient.humidity.high\nENUM cab1 ambient.humidity.high \"90\"\n"
         "ENUM cab1 ambient.humidity.high \"95\"\nEND LIST ENUM cab1 ambient.humidity.high\n"},
        {"LIST ENUM cab1 rmk40.fan.temperature",
         "BEGIN LIST ENUM cab1 rmk40.fan.temperature\nENUM cab1 rmk40.fan.temperature \"25\"\n"
         "ENUM cab1 rmk40.fan.temperature \"30\"\nENUM cab1 rmk40.fan.temperature \"35\"\n"
         "ENUM cab1 rmk40.fan.temperature \"40\"\nEND LIST ENUM cab1 rmk40.fan.temperature\n"},
        {"LIST RANGE cab1 ambient.temperature.high",
         "BEGIN LIST RANGE cab1 ambient.temperature.high\nEND LIST RANGE cab1 ambient.temperature.high\n"},
        {"GET TYPE cab1 ambient.temperature.high", "TYPE cab1 ambient.temperature.high ENUM RW\n"},
        {"GET TYPE cab1 rmk40.digital3.name", "TYPE cab1 rmk40.digital3.name STRING:46 RW\n"},
        {"GET TYPE cab1-ups1 rmk40.mains.name", "TYPE cab1-ups1 rmk40.mains.name STRING:64\n"},
        {"GET CMDDESC cab1 rmk40.output.fan.force",
         "CMDDESC cab1 rmk40.output.fan.force \"Force the fan output on\"\n"},
        {"GET CMDDESC cab1 rmk40.output.digital1.auto",
         "CMDDESC cab1 rmk40.output.digital1.auto \"Return the digital output 1 to automatic\"\n"},
        {"GET CMDDESC cab1-ups1 rmk40.output.fan.force", "ERR CMD-NOT-SUPPORTED\n"},
        {"GET VAR cab1 rmk40.output.fan.forced", "ERR VAR-NOT-SUPPORTED\n"},
        {"GET TRACKING", "OFF\n"},
        {"GET TRACKING 0b2c1f3e-0000-4000-8000-000000000000", "ERR INVALID-ARGUMENT\n"},
        {"SET TRACKING MAYBE", "ERR INVALID-ARGUMENT\n"},
        {"SET VAR cab1 ambient.temperature.high", "ERR INVALID-ARGUMENT\n"},
        {"SET VAR cab1 ambient.temperature.high 45", "ERR USERNAME-REQUIRED\n"},
        {"INSTCMD cab1 rmk40.output.fan.force", "ERR USERNAME-REQUIRED\n"},
        {"LIST ENUM cab1 ambient.humidity",
         "BEGIN LIST ENUM cab1 ambient.humidity\nEND LIST ENUM cab1 ambient.humidity\n"},
        {"LIST RANGE cab1 nothing", "ERR VAR-NOT-SUPPORTED\n"},
        {"LIST CLIENT cab1", "BEGIN LIST CLIENT cab1\nEND LIST CLIENT cab1\n"},
        {"GET CMDDESC cab1 load.off", "ERR CMD-NOT-SUPPORTED\n"},
        {"SET VAR nowhere ups.id \"x\"", "ERR UNKNOWN-UPS\n"},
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
    // Several rows ask for a write. Not one may have reached the directory, whatever error was
    // replied.
    EXPECT_TRUE(directory.writes.empty());
    const std::string help = session.handle("HELP");
    // The blanks make sure that whole words are found. STARTTLS has none after it, so it may also
    // be the last word; it is named although this session cannot offer it.
    for (const char* command : {" SET ", " INSTCMD ", " STARTTLS"})
        EXPECT_NE(help.find(command), std::string::npos) << help;
}

// Ties the HELP text to the dispatcher: each name is read out of the reply and sent back as a
// request. Any answer other than UNKNOWN-COMMAND will do, errors about arguments or users
// included.
TEST_F(NutSessionTest, EveryCommandThatHelpNamesIsServed)
{
    const std::string help = session.handle("HELP");
    // rfind with position 0 looks at the start only, so this is a prefix test. It must hold before
    // the next line cuts off that many characters.
    ASSERT_EQ(help.rfind("Commands: ", 0), 0u) << help;
    std::istringstream names(help.substr(std::string("Commands: ").size()));
    int count = 0;
    for (std::string name; names >> name; ++count) {
        // A new session for each name, since some commands change or end the session they are sent
        // to.
        NutSession fresh(directory, logins, access, "127.0.0.1", "2.02");
        EXPECT_NE(fresh.handle(name), "ERR UNKNOWN-COMMAND\n") << name;
        // With five arguments as well, so that a command which is recognised only with the right
        // number of words does not pass as served.
        EXPECT_NE(fresh.handle(name + " a b c d e"), "ERR UNKNOWN-COMMAND\n") << name;
    }
    // Pins the number of names: without it, a HELP reply that lost a command would still pass the
    // loop. Change it together with the command list.
    EXPECT_EQ(count, 15) << help;
}

// The first part goes through rights and values, one request per row, and looks only at whether a
// write was queued. The second part looks into the queued writes, and the last lines have the
// directory refuse them.
TEST_F(NutSessionTest, WritesReachTheCabinetOnlyForAUserWithTheRight)
{
    // Values outside the choices are refused, not rounded: 42 lies between the choices 40 and 45
    // and gives INVALID-VALUE. A name has to fit Windows-1252, so the euro sign passes and the
    // Greek omega does not. The long name has 47 characters, one more than the limit of 46, and an
    // empty name is refused too.
    const struct {
        const char* user;
        const char* request;
        const char* reply;
        // Whether exactly one write must have reached the directory; false means none at all.
        bool queued;
    } cases[] = {
        {"board", "SET VAR cab1 ambient.temperature.high 45", "OK\n", true},
        {"board", "SET VAR cab1 ambient.temperature.high \"42\"", "ERR INVALID-VALUE\n", false},
        {"board", "SET VAR cab1 ambient.humidity.high 95", "OK\n", true},
        {"board", "SET VAR cab1 ambient.humidity.high 85", "ERR INVALID-VALUE\n", false},
        {"board", "SET VAR cab1 rmk40.fan.temperature 25", "OK\n", true},
        {"board", "SET VAR cab1 rmk40.fan.temperature 4", "ERR INVALID-VALUE\n", false},
        {"board", "SET VAR cab1 ambient.temperature 30", "ERR READONLY\n", false},
        {"board", "SET VAR cab1 no.such.thing 1", "ERR VAR-NOT-SUPPORTED\n", false},
        {"board", "SET VAR cab1-ups1 rmk40.mains.name x", "ERR READONLY\n", false},
        {"board", "SET VAR cab2 ambient.temperature.high 45", "ERR DATA-STALE\n", false},
        {"board", "SET VAR cab1 rmk40.digital3.name \"T\xc3\xbcr 3 \xe2\x82\xac\"", "OK\n", true},
        {"board", "SET VAR cab1 rmk40.digital3.name \"\xce\xa9 nicht in Windows-1252\"", "ERR INVALID-VALUE\n", false},
        {"board", "SET VAR cab1 rmk40.digital3.name \"12345678901234567890123456789012345678901234567\"",
         "ERR INVALID-VALUE\n", false},
        {"board", "SET VAR cab1 rmk40.digital3.name \"\"", "ERR INVALID-VALUE\n", false},
        {"board", "INSTCMD cab1 rmk40.output.fan.force", "OK\n", true},
        {"board", "INSTCMD cab1 rmk40.output.security.auto", "OK\n", true},
        {"board", "INSTCMD cab1 load.off", "ERR CMD-NOT-SUPPORTED\n", false},
        {"board", "INSTCMD cab1-ups1 rmk40.output.fan.force", "ERR CMD-NOT-SUPPORTED\n", false},
        {"board", "INSTCMD cab2 rmk40.output.fan.force", "ERR DATA-STALE\n", false},
        {"board", "INSTCMD cab1 rmk40.output.fan.force 10", "ERR INVALID-ARGUMENT\n", false},
        {"reader", "SET VAR cab1 ambient.temperature.high 45", "ERR ACCESS-DENIED\n", false},
        {"reader", "INSTCMD cab1 rmk40.output.fan.force", "ERR ACCESS-DENIED\n", false},
        {"fan", "SET VAR cab1 ambient.temperature.high 45", "ERR ACCESS-DENIED\n", false},
        {"fan", "INSTCMD cab1 rmk40.output.fan.force", "OK\n", true},
        {"fan", "INSTCMD cab1 rmk40.output.fan.auto", "ERR ACCESS-DENIED\n", false},
        {"nobody", "SET VAR cab1 ambient.temperature.high 45", "ERR ACCESS-DENIED\n", false},
    };
    for (const auto& c : cases) {
        // Emptied for each row, so that the size below counts this row's write alone.
        directory.writes.clear();
        // An unknown user's failed check must not hold up the others' checks.
        const char* address = std::string(c.user) == "nobody" ? "10.7.7.7" : "127.0.0.1";
        EXPECT_EQ(as(c.user, "secret", address)->handle(c.request), c.reply) << c.user << ": " << c.request;
        // Checked apart from the reply: a request that answers with an error and still queues its
        // write would show here.
        EXPECT_EQ(directory.writes.size(), c.queued ? 1u : 0u) << c.user << ": " << c.request;
    }

    directory.writes.clear();
    auto board = as("board");
    board->handle("SET VAR cab1 ambient.temperature.high 45");
    board->handle("SET VAR cab1 rmk40.ups1.mains.name \"Netz \xc3\xa4\"");
    board->handle("INSTCMD cab1 rmk40.output.digital1.auto");
    // ASSERT, because the lines below index the list and would read past its end if a write were
    // missing.
    ASSERT_EQ(directory.writes.size(), 3u);
    EXPECT_EQ(directory.writes[0].first, "cab1");
    // std::get throws when the variant holds another kind of write, which fails the test, so the
    // kind needs no check of its own.
    const auto& threshold = std::get<ThresholdWrite>(directory.writes[0].second.what);
    EXPECT_EQ(threshold.which, Threshold::TemperatureAlarm);
    // The write carries the position in the list of choices, counted from zero, not the degrees:
    // in 35, 40, 45, 50 the value 45 is at 2.
    EXPECT_EQ(threshold.index, 2);
    const auto& name = std::get<NameWrite>(directory.writes[1].second.what);
    // The variable's name chooses the input: rmk40.ups1.mains.name has to end up at the mains
    // contact of UPS 1.
    EXPECT_EQ(name.input, NamedInput::Ups1Mains);
    EXPECT_EQ(name.text, "Netz \xe4") << "Windows-1252 on the device";
    const auto& output = std::get<OutputWrite>(directory.writes[2].second.what);
    EXPECT_EQ(output.output, Output::Digital1);
    // The ".auto" command is the same kind of write as ".force" with the flag off.
    EXPECT_FALSE(output.forced);

    // From here the requests are valid and permitted, and it is the directory that turns them
    // down. The reply then names the kind of request that failed, SET or INSTCMD.
    directory.refuseWrites = true;
    EXPECT_EQ(board->handle("SET VAR cab1 ambient.temperature.high 45"), "ERR SET-FAILED\n");
    EXPECT_EQ(board->handle("INSTCMD cab1 rmk40.output.fan.force"), "ERR INSTCMD-FAILED\n");
}

// The journal tells a write as done only when it was queued, and a refused
// one as refused, with the reason.
TEST_F(NutSessionTest, TheJournalTellsQueuedWritesApartFromRefusedOnes)
{
    // The same request appears with and without a refusing directory, so the two journal lines can
    // be compared word for word.
    const struct {
        const char* user;
        const char* request;
        bool refuseWrites;
        // A part of the journal to be found, not all of it. Where the text ends in a line end,
        // nothing may follow on that line; the others are left open at the end.
        const char* line;
    } cases[] = {
        {"board", "SET VAR cab1 rmk40.digital3.name Tor", false,
         "cab1: board@127.0.0.1 sets rmk40.digital3.name to \"Tor\"\n"},
        {"board", "SET VAR cab1 rmk40.digital3.name Tor", true,
         "cab1: board@127.0.0.1 may not set rmk40.digital3.name to \"Tor\" on cab1: ERR SET-FAILED, the cabinet "
         "takes no write now"},
        {"board", "SET VAR cab1 ambient.temperature.high 42", false,
         "cab1: board@127.0.0.1 may not set ambient.temperature.high to \"42\" on cab1: ERR INVALID-VALUE"},
        {"reader", "SET VAR cab1 ambient.temperature.high 45", false,
         "cab1: reader@127.0.0.1 may not set ambient.temperature.high to \"45\" on cab1: ERR ACCESS-DENIED"},
        {"board", "INSTCMD cab1 rmk40.output.fan.force", false, "cab1: board@127.0.0.1 runs rmk40.output.fan.force\n"},
        {"board", "INSTCMD cab1 rmk40.output.fan.force", true,
         "cab1: board@127.0.0.1 may not run rmk40.output.fan.force on cab1: ERR INSTCMD-FAILED"},
    };
    for (const auto& c : cases) {
        directory.refuseWrites = c.refuseWrites;
        // Logged in before the capture starts, so that the captured text comes from the request
        // alone.
        auto user = as(c.user);
        ::testing::internal::CaptureStderr();
        user->handle(c.request);
        const std::string journal = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(journal.find(c.line), std::string::npos) << c.request << "\n" << journal;
        if (c.refuseWrites) {
            // Refused lines say "may not set", which does not contain " sets " with its blanks.
            // Finding that word would mean the write was also told as done.
            EXPECT_EQ(journal.find(" sets "), std::string::npos) << journal;
        }
    }
}

// With tracking on, a write is answered with an id at once and its outcome is asked for later. The
// fake directory completes nothing by itself, so the test decides when each write finishes and
// how.
TEST_F(NutSessionTest, TrackedWritesArePendingUntilTheCabinetTookThem)
{
    auto board = as("board");
    EXPECT_EQ(board->handle("SET TRACKING ON"), "OK\n");
    EXPECT_EQ(board->handle("GET TRACKING"), "ON\n");
    const std::string first = board->handle("SET VAR cab1 rmk40.fan.temperature 30");
    const std::string second = board->handle("INSTCMD cab1 rmk40.output.fan.force");
    ASSERT_EQ(first.rfind("OK TRACKING ", 0), 0u) << first;
    ASSERT_EQ(second.rfind("OK TRACKING ", 0), 0u) << second;
    // "OK TRACKING " is 12 characters long and the reply ends in a line end, so the id is what
    // remains after taking off 13. A reply of 49 characters gives an id of 36.
    const std::string firstId = first.substr(12, first.size() - 13), secondId = second.substr(12, second.size() - 13);
    // The length of a UUID in text: 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(firstId.size(), 36u) << firstId;
    EXPECT_NE(firstId, secondId);
    EXPECT_EQ(board->handle("GET TRACKING " + firstId), "PENDING\n");
    ASSERT_EQ(directory.writes.size(), 2u);
    // Plays the cabinet's answer: the first write was taken, the second was not. The results
    // differ so that a mix-up of the two ids would be seen.
    directory.writes[0].second.finished(true);
    directory.writes[1].second.finished(false);
    EXPECT_EQ(board->handle("GET TRACKING " + firstId), "SUCCESS\n");
    // Any client may ask, as upsd allows.
    EXPECT_EQ(session.handle("GET TRACKING " + secondId), "ERR FAILED\n");
    EXPECT_EQ(board->handle("SET TRACKING OFF"), "OK\n");
    // The same request as before, now with a plain OK: turning tracking off takes the id out of
    // the reply again.
    EXPECT_EQ(board->handle("SET VAR cab1 rmk40.fan.temperature 30"), "OK\n");
}

// The address's checks wait for their turn: a request whose check must
// wait has no reply yet and is handed again when due; past the few that
// may wait, a request is refused unchecked and the session ends.
TEST_F(NutSessionTest, PasswordChecksOfAnAddressTakeTurns)
{
    // The failure that starts the address's delay. This first check is made at once; its refusal
    // is ready, but is to be sent only after the delay.
    auto first = as("board", "wrong", "10.1.1.1");
    EXPECT_EQ(first->handle("SET VAR cab1 rmk40.fan.temperature 30"), "ERR ACCESS-DENIED\n");
    EXPECT_EQ(first->takeReplyDelay(), LoginDelays::kFirst);
    // No retry time, because this request has its reply. A request has either a reply, perhaps a
    // delayed one, or a time at which to hand it in again.
    EXPECT_FALSE(first->takeRetryAt());

    // Keeps the sessions alive: each holds its waiting place for as long as it exists.
    std::vector<std::unique_ptr<NutSession>> waiting;
    // Fills all the waiting places. The first session has the right password and asks for a write,
    // the others have a wrong one and ask for a login, so both kinds of request are seen to wait.
    for (int i = 0; i < LoginDelays::kMaxWaiting; ++i) {
        waiting.push_back(as(i == 0 ? "board" : "monuser", i == 0 ? "secret" : "wrong", "10.1.1.1"));
        const auto before = std::chrono::steady_clock::now();
        EXPECT_EQ(waiting.back()->handle(i == 0 ? "SET VAR cab1 rmk40.fan.temperature 30" : "LOGIN cab1-ups1"), "");
        const auto retryAt = waiting.back()->takeRetryAt();
        // ASSERT, since the value is read on the next line.
        ASSERT_TRUE(retryAt) << i;
        EXPECT_GT(*retryAt, before) << i;
        EXPECT_FALSE(waiting.back()->finished());
    }
    EXPECT_TRUE(directory.writes.empty()) << "a right password waits its turn too";
    // The waiting logins are not counted either: nothing takes effect before its check is made.
    EXPECT_EQ(logins.count("cab1-ups1"), 0);

    // One session more than may wait. Its password is right, yet it is refused and ended, which
    // shows that the password was not looked at.
    auto refused = as("board", "secret", "10.1.1.1");
    EXPECT_EQ(refused->handle("SET VAR cab1 rmk40.fan.temperature 30"), "ERR ACCESS-DENIED\n");
    EXPECT_TRUE(refused->finished());
    EXPECT_TRUE(directory.writes.empty());

    auto other = as("board", "secret", "10.2.2.2");
    EXPECT_EQ(other->handle("SET VAR cab1 rmk40.fan.temperature 30"), "OK\n") << "another address is not held up";
    EXPECT_EQ(other->takeReplyDelay().count(), 0);
    // A session that gives up its wait frees its place.
    waiting.pop_back();
    // Takes the place that the last session left. An empty reply means that it waits; with the
    // place still taken it would have been refused like the session above.
    auto again = as("board", "secret", "10.1.1.1");
    EXPECT_EQ(again->handle("SET VAR cab1 rmk40.fan.temperature 30"), "");
    EXPECT_FALSE(again->finished());
}

// Follows one session from clear text to TLS. Before the change, credentials and writes are
// refused while reading still works; afterwards the same session accepts them.
TEST_F(NutSessionTest, StartTlsWhenOfferedAndRequiredBeforeCredentials)
{
    NutAccess tlsAccess {Users(), NutTlsPolicy {true, true}};
    // Declared before the session that gets its address, so that it outlives it.
    ConnectionTls connection;
    NutSession tls(directory, logins, tlsAccess, "127.0.0.1", "2.02", &connection);
    // The user name is refused as well, not only the password, so a client learns that it needs
    // TLS before it has sent a secret.
    for (const char* request : {"USERNAME board", "PASSWORD secret", "LOGIN cab1-ups1",
                                "SET VAR cab1 rmk40.fan.temperature 30", "INSTCMD cab1 rmk40.output.fan.force"})
        EXPECT_EQ(tls.handle(request), "ERR ACCESS-DENIED\n") << request;
    EXPECT_EQ(tls.handle("GET VAR cab1 ambient.temperature"), "VAR cab1 ambient.temperature \"24\"\n");
    EXPECT_NE(connection.phase(), ConnectionTls::Phase::Asked);
    // The session only notes that TLS was asked for. The reply must go out in clear first, so the
    // handshake is left to the owner of the connection.
    EXPECT_EQ(tls.handle("STARTTLS"), "OK STARTTLS\n");
    EXPECT_EQ(connection.phase(), ConnectionTls::Phase::Asked);
    // The server's loop, once the reply is out and the handshake through.
    connection.started();
    EXPECT_NE(connection.phase(), ConnectionTls::Phase::Asked);
    EXPECT_EQ(tls.handle("STARTTLS"), "ERR ALREADY-SSL-MODE\n");
    for (const char* request : {"USERNAME board", "PASSWORD secret", "SET VAR cab1 rmk40.fan.temperature 30"})
        EXPECT_EQ(tls.handle(request), "OK\n") << request;
}

// A forced state is served only for outputs whose state is known. Here the fan is known to be
// forced, digital output 1 is known not to be, and the security output has been left open.
TEST_F(NutSessionTest, TheForcedStateIsServedOnceTheServiceKnowsIt)
{
    auto report = AnsweringReport();
    report->forced[static_cast<std::size_t>(Output::Fan)] = true;
    report->forced[static_cast<std::size_t>(Output::Digital1)] = false;
    directory.set("cab1", report);
    EXPECT_EQ(session.handle("GET VAR cab1 rmk40.output.fan.forced"), "VAR cab1 rmk40.output.fan.forced \"1\"\n");
    EXPECT_EQ(session.handle("GET VAR cab1 rmk40.output.digital1.forced"),
              "VAR cab1 rmk40.output.digital1.forced \"0\"\n");
    // Not "0": a state that is not known must not be told as "not forced".
    EXPECT_EQ(session.handle("GET VAR cab1 rmk40.output.security.forced"), "ERR VAR-NOT-SUPPORTED\n");
}

// Takes upsmon's way through a session: user, login, primary, forced shutdown, logout. A second
// session watches the count and the client list meanwhile.
TEST_F(NutSessionTest, UpsmonLogsInAsPrimaryAndIsCountedUntilItGoes)
{
    for (const char* request : {"USERNAME monuser", "PASSWORD secret"})
        EXPECT_EQ(session.handle(request), "OK\n");
    EXPECT_EQ(session.handle("USERNAME other"), "ERR ALREADY-SET-USERNAME\n");
    // Only a user for upsmon logs in; only a primary one may be primary.
    EXPECT_EQ(as("reader")->handle("LOGIN cab1-ups1"), "ERR ACCESS-DENIED\n");
    EXPECT_EQ(as("monuser", "wrong", "10.9.9.9")->handle("LOGIN cab1-ups1"), "ERR ACCESS-DENIED\n");
    auto secondary = as("watcher");
    EXPECT_EQ(secondary->handle("PRIMARY cab1-ups1"), "ERR ACCESS-DENIED\n");
    EXPECT_EQ(secondary->handle("LOGIN cab1-ups1"), "OK\n");
    // Ends the secondary's login, so that the count of 1 further down is the primary's alone.
    secondary.reset();
    EXPECT_EQ(session.handle("LOGIN nowhere"), "ERR UNKNOWN-UPS\n");
    // Follows a LOGIN to an unknown UPS, which must not have used up the session's one login.
    EXPECT_EQ(session.handle("LOGIN cab1-ups1"), "OK\n");
    EXPECT_EQ(session.handle("LOGIN cab1-ups1"), "ERR ALREADY-LOGGED-IN\n");
    EXPECT_EQ(session.handle("PRIMARY cab1-ups1"), "OK PRIMARY-GRANTED\n");
    EXPECT_EQ(session.handle("MASTER cab1-ups1"), "OK MASTER-GRANTED\n");
    {
        // A session without a user: the count and the client list are open to it, FSD is not.
        NutSession other(directory, logins, access, "10.0.0.9", "2.02");
        EXPECT_EQ(other.handle("GET NUMLOGINS cab1-ups1"), "NUMLOGINS cab1-ups1 1\n");
        EXPECT_EQ(other.handle("LIST CLIENT cab1-ups1"),
                  "BEGIN LIST CLIENT cab1-ups1\nCLIENT cab1-ups1 127.0.0.1\nEND LIST CLIENT cab1-ups1\n");
        EXPECT_EQ(other.handle("FSD cab1-ups1"), "ERR ACCESS-DENIED\n");
    }
    EXPECT_EQ(session.handle("FSD cab1-ups1"), "OK FSD-SET\n");
    // FSD is put in front of the status that the alarms give; it does not replace it.
    EXPECT_EQ(session.handle("GET VAR cab1-ups1 ups.status"), "VAR cab1-ups1 ups.status \"FSD OB LB\"\n");
    EXPECT_EQ(session.handle("LOGOUT"), "OK Goodbye\n");
    EXPECT_TRUE(session.finished());
}

// FSD stands while the UPS is on battery or low, and ends once it is on
// line without a low battery again; one set while it was on line ends once
// no upsmon is logged in to it any more.
TEST_F(NutSessionTest, AForcedShutdownEndsWhenTheUpsIsOnLineAgain)
{
    // Asks through the fixture's session, which has no user, so the FSD seen is state shared
    // between sessions and not that of the one that set it.
    const auto status
        = [&](const char* device) { return session.handle(std::string("GET VAR ") + device + " ups.status"); };
    auto primary = as("monuser");
    // PRIMARY and FSD are granted here without a LOGIN. Only cab1-ups2 gets one, below, because
    // its FSD was set while on line and is kept up by the login.
    for (const char* device : {"cab1-ups1", "cab1-ups2"}) {
        ASSERT_EQ(primary->handle(std::string("PRIMARY ") + device), "OK PRIMARY-GRANTED\n");
        ASSERT_EQ(primary->handle(std::string("FSD ") + device), "OK FSD-SET\n");
    }
    ASSERT_EQ(primary->handle("LOGIN cab1-ups2"), "OK\n");
    EXPECT_EQ(status("cab1-ups1"), "VAR cab1-ups1 ups.status \"FSD OB LB\"\n");
    EXPECT_EQ(status("cab1-ups2"), "VAR cab1-ups2 ups.status \"FSD OL\"\n");
    // The steps build on each other and must keep their order. FSD stays while either alarm is
    // left, goes when both are clear, and the last step raises both alarms again to show that it
    // does not come back.
    const struct {
        const char* alarms;  // the cabinet's status text
        const char* ups1;
    } steps[] = {
        {"000001000XX0000", "FSD OL LB"},  // mains back, battery still low
        {"000000100XX0000", "FSD OB"},    {"000001100XX0000", "FSD OB LB"},
        {"000000000XX0000", "OL"},        {"000001100XX0000", "OB LB"},  // ended: a new alarm sets no FSD
    };
    for (const auto& step : steps) {
        directory.set("cab1", AnsweringReport(step.alarms), "Nord");
        EXPECT_EQ(status("cab1-ups1"), std::string("VAR cab1-ups1 ups.status \"") + step.ups1 + "\"\n") << step.alarms;
    }
    // An empty report between two good ones: losing the cabinet for a while must not be taken for
    // the end of the shutdown.
    directory.set("cab1", std::make_shared<CabinetReport>(), "Nord");
    EXPECT_EQ(status("cab1-ups2"), "ERR DATA-STALE\n");
    directory.set("cab1", AnsweringReport(), "Nord");
    EXPECT_EQ(status("cab1-ups2"), "VAR cab1-ups2 ups.status \"FSD OL\"\n") << "its upsmon is logged in";
    // Ends the session and with it the login, which was the only thing that kept this FSD.
    primary.reset();
    EXPECT_EQ(status("cab1-ups2"), "VAR cab1-ups2 ups.status \"OL\"\n");
}

TEST_F(NutSessionTest, LoginEndsWithTheSession)
{
    {
        NutSession upsmon(directory, logins, access, "127.0.0.2", "2.02");
        for (const char* request : {"USERNAME watcher", "PASSWORD secret", "LOGIN cab1-ups2"})
            ASSERT_EQ(upsmon.handle(request), "OK\n");
        // Checked inside the block: the count must have been 1 for the 0 after it to mean
        // anything.
        EXPECT_EQ(logins.count("cab1-ups2"), 1);
    }
    EXPECT_EQ(logins.count("cab1-ups2"), 0);
}

// A session builds a device once per report; each report the cabinet
// publishes after that is what the next request sees.
TEST_F(NutSessionTest, EachRequestSeesTheCabinetsLatestReport)
{
    EXPECT_EQ(session.handle("GET VAR cab1 ambient.temperature"), "VAR cab1 ambient.temperature \"24\"\n");
    // A new report object, not a change to the published one, since a session may keep what it
    // built from the old one.
    auto warmer = AnsweringReport("000001100XX0000");
    warmer->reading->Temperature = 31;
    directory.set("cab1", warmer, "Nord");
    EXPECT_EQ(session.handle("GET VAR cab1 ambient.temperature"), "VAR cab1 ambient.temperature \"31\"\n");
    EXPECT_EQ(session.handle("GET VAR cab1-ups1 ups.status"), "VAR cab1-ups1 ups.status \"OB LB\"\n");
    directory.set("cab1", AnsweringReport("000000000XX0000"), "Nord");
    EXPECT_EQ(session.handle("GET VAR cab1-ups1 ups.status"), "VAR cab1-ups1 ups.status \"OL\"\n");
    // The same report under a new description. A session that compared only the report would go on
    // telling the old name.
    directory.set("cab1", directory.find("cab1")->report, "Sued");
    EXPECT_EQ(session.handle("GET UPSDESC cab1-ups2"), "UPSDESC cab1-ups2 \"UPS 2 of cab1 (Sued)\"\n");
    directory.set("cab1", std::make_shared<CabinetReport>(), "Nord");
    EXPECT_EQ(session.handle("GET VAR cab1 ambient.temperature"), "ERR DATA-STALE\n");
    // A cabinet that is gone from the directory is unknown, whereas one without a reading, as just
    // before, is stale.
    directory.remove("cab1");
    EXPECT_EQ(session.handle("GET VAR cab1 ambient.temperature"), "ERR UNKNOWN-UPS\n");
}

TEST(NutDevices, DeviceTextsAreEscapedAndMadeSafe)
{
    FakeDirectory directory;
    // The model text holds quotes, a backslash and a line break followed by what looks like an
    // error reply.
    directory.set("cab1", AnsweringReport("000000000XX0000", "A \"B\" \\C\r\nERR x"), "say \"hi\"");
    NutLogins logins;
    NutSession session(directory, logins, "127.0.0.1", "2.02");
    // Quotes and the backslash are escaped; the carriage return and the line feed become one "?"
    // each. The rest of the text therefore stays inside the quotes and cannot pass for a reply
    // line of its own.
    EXPECT_EQ(session.handle("GET VAR cab1 device.model"), "VAR cab1 device.model \"A \\\"B\\\" \\\\C??ERR x\"\n");
    EXPECT_EQ(session.handle("GET UPSDESC cab1"), "UPSDESC cab1 \"say \\\"hi\\\"\"\n");
    // Bytes that are not valid UTF-8 become one "?" each: two for the overlong form C0 AF, three
    // for the surrogate ED A0 80. A control character that is valid UTF-8 becomes a single "?",
    // even where it takes two bytes as C2 85 does.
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
    // Runs of blanks and tabs count as one separator, and those at either end add no empty word.
    EXPECT_EQ(NutWords("  GET\tVAR  u  ").value(), (std::vector<std::string> {"GET", "VAR", "u"}));
    // A quote that is never closed gives no words at all, not the part read so far.
    EXPECT_FALSE(NutWords("GET \"open"));
}

}  // namespace
}  // namespace rmk40::service
