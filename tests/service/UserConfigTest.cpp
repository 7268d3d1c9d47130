/*
 * Checks how the daemon's users get from the configuration to a login: password hashes are made
 * and compared, user tables are parsed into rights, and files that hold hashes are read only with
 * private permissions. The parsing tests hand over text directly, while those on permissions write
 * real files into a temporary folder. The last two tests cover the delays after failed logins,
 * where a check first asks for its turn and then reports failure or success. They pass the time in
 * as an argument, so nothing sleeps and every moment is exact.
 */
#include "service/DaemonConfig.h"
#include "service/LoginDelays.h"
#include "service/PasswordHash.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace rmk40::service {
namespace {

namespace fs = std::filesystem;

// Made once and shared by the tests, because yescrypt is slow on purpose. value() throws if no
// hash could be made, so a test does not go on with an empty one.
const std::string& SecretHash()
{
    static const std::string hash = HashPassword("secret").value();
    return hash;
}

// Gives each test a new folder under /tmp and removes it with all its files afterwards.
class PrivateFolder : public ::testing::Test {
protected:
    PrivateFolder()
    {
        // An array rather than a pointer to the literal, since mkdtemp writes the name it chose
        // over the X's.
        char pattern[] = "/tmp/rmk40d-users-XXXXXX";
        dir = ::mkdtemp(pattern);
    }
    ~PrivateFolder() override { fs::remove_all(dir); }
    std::string write(const std::string& name, const std::string& text, fs::perms mode)
    {
        const fs::path path = dir / name;
        // The stream is a temporary and closes at the end of this statement, so the text is
        // written before the mode changes. Setting the mode explicitly makes it independent of the
        // umask.
        std::ofstream(path) << text;
        fs::permissions(path, mode);
        return path.string();
    }
    fs::path dir;
};

constexpr auto kPrivate = fs::perms::owner_read | fs::perms::owner_write;

TEST(PasswordHash, NewHashesAreYescryptAndCheckOut)
{
    const std::string& hash = SecretHash();
    EXPECT_EQ(hash.rfind("$y$", 0), 0u) << hash;
    EXPECT_TRUE(ValidPasswordHash(hash));
    EXPECT_TRUE(PasswordMatches(hash, "secret"));
    EXPECT_FALSE(PasswordMatches(hash, "Secret"));
    EXPECT_FALSE(PasswordMatches(hash, ""));
    EXPECT_NE(HashPassword("secret"), hash) << "a fresh salt each time";
    EXPECT_FALSE(ValidPasswordHash("secret"));
    EXPECT_FALSE(PasswordMatches("secret", "secret")) << "a password in clear is no hash";
}

TEST(UserConfig, UsersWithTheirRights)
{
    // Three users with different rights: board may set and run everything, fan may run one
    // command, and monuser has a upsmon role and nothing else.
    const auto parsed = ParseConfig("[user.board]\npassword = \"" + SecretHash()
                                        + "\"\nactions = [\"SET\"]\ninstcmds = [\"all\"]\n"
                                          "[user.fan]\npassword = \""
                                        + SecretHash()
                                        + "\"\ninstcmds = [\"rmk40.output.fan.force\"]\n"
                                          "[user.monuser]\npassword = \""
                                        + SecretHash() + "\"\nupsmon = \"primary\"\n",
                                    "site.toml");
    ASSERT_TRUE(std::holds_alternative<DaemonConfig>(parsed)) << std::get<ConfigError>(parsed).message;
    const std::vector<NutUser>& users = std::get<DaemonConfig>(parsed).users;
    ASSERT_EQ(users.size(), 3u);
    EXPECT_EQ(users[0].name, "board");
    EXPECT_TRUE(users[0].maySet);
    // "all" covers a command that the configuration does not name.
    EXPECT_TRUE(users[0].mayRun("rmk40.output.digital1.auto"));
    EXPECT_FALSE(users[1].maySet);
    EXPECT_TRUE(users[1].mayRun("rmk40.output.fan.force"));
    // A command is allowed by its full name: the right to force the fan does not include setting
    // it back to automatic.
    EXPECT_FALSE(users[1].mayRun("rmk40.output.fan.auto"));
    EXPECT_EQ(users[1].upsmon, UpsmonRole::None);
    EXPECT_EQ(users[2].upsmon, UpsmonRole::Primary);
    EXPECT_FALSE(users[2].mayRun("rmk40.output.fan.force"));
}

TEST(UserConfig, EveryErrorNamesFileLineAndKey)
{
    const std::string hash = "password = \"" + SecretHash() + "\"\n";
    // The messages are beginnings, so a case may leave out the rest of a long one. The line is
    // that of the offending key; for a missing password it is the table's header, and for a
    // missing nut.key it is the line of the certificate that calls for it. A users file that
    // cannot be read is named itself, without a line.
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"[user.a]\npassword = \"secret\"\n", "f.toml:2: user.a.password: expected a crypt(3) hash"},
        {"[user.a]\nactions = [\"SET\"]\n", "f.toml:1: user.a.password: missing"},
        {"[user.a]\n" + hash + "actions = [\"FSD\"]\n", "f.toml:3: user.a.actions: unknown action 'FSD'"},
        {"[user.a]\n" + hash + "actions = \"SET\"\n", "f.toml:3: user.a.actions: expected a list of texts"},
        {"[user.a]\n" + hash + "instcmds = [\"load.off\"]\n", "f.toml:3: user.a.instcmds: unknown command 'load.off'"},
        {"[user.a]\n" + hash + "upsmon = \"master\"\n", "f.toml:3: user.a.upsmon: expected \"primary\" or"},
        {"[user.a]\n" + hash + "colour = 1\n", "f.toml:3: user.a.colour: unknown key"},
        {"[user.\"a b\"]\n" + hash, "f.toml:1: user.a b: a user's name"},
        {"user = 3\n", "f.toml:1: user: expected tables"},
        {"users = 3\n", "f.toml:1: users: expected the path"},
        {"users = \"/nonexistent/users.toml\"\n",
         "/nonexistent/users.toml: cannot read the file: No such file or directory"},
        {"[nut]\ncertificate = \"/x.pem\"\n", "f.toml:2: nut.key: STARTTLS needs both"},
        {"[nut]\nrequire_tls = true\n", "f.toml:2: nut.require_tls: needs nut.certificate"},
        {"[nut]\nrequire_tls = 1\n", "f.toml:2: nut.require_tls: expected true or false"},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseConfig(c.text, "f.toml");
        ASSERT_TRUE(std::holds_alternative<ConfigError>(parsed)) << c.text;
        // rfind with position 0 looks for the text at the very beginning only, so this is a test
        // for a prefix.
        EXPECT_EQ(std::get<ConfigError>(parsed).message.rfind(c.message, 0), 0u)
            << std::get<ConfigError>(parsed).message;
    }
}

TEST_F(PrivateFolder, AUsersFileBesideTheConfigurationIsRead)
{
    write("users.toml", "[user.board]\npassword = \"" + SecretHash() + "\"\nactions = [\"SET\"]\n", kPrivate);
    // The relative path is taken from the folder of the configuration file, not from the working
    // directory. This file may be readable by all because the hashes are in the other one.
    const std::string config
        = write("rmk40d.toml", "users = \"users.toml\"\n",
                fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    const auto read = ReadConfigFile(config);
    ASSERT_TRUE(std::holds_alternative<DaemonConfig>(read)) << std::get<ConfigError>(read).message;
    ASSERT_EQ(std::get<DaemonConfig>(read).users.size(), 1u);
    EXPECT_TRUE(std::get<DaemonConfig>(read).users[0].maySet);
}

TEST_F(PrivateFolder, AFileWithPasswordHashesThatOthersMayReadIsRefused)
{
    const std::string table = "[user.board]\npassword = \"" + SecretHash() + "\"\n";
    // 0600 with 0040 and 0004 added gives the 0644 that the message quotes.
    const fs::perms open = kPrivate | fs::perms::group_read | fs::perms::others_read;
    const std::string users = write("users.toml", table, open);
    // The first file holds the hashes itself and is open; the second is private but names an open
    // users file. In both cases the message must name the file that holds the hashes.
    for (const std::string& config :
         {write("inline.toml", table, open), write("naming.toml", "users = \"" + users + "\"\n", kPrivate)}) {
        const auto read = ReadConfigFile(config);
        ASSERT_TRUE(std::holds_alternative<ConfigError>(read)) << config;
        const std::string& message = std::get<ConfigError>(read).message;
        const std::string file = config.ends_with("inline.toml") ? config : users;
        EXPECT_EQ(message.rfind(file + ": holds password hashes but group or others may access it (mode 0644)", 0), 0u)
            << message;
    }
    // The same file is accepted once it is private, so its mode was the whole reason for the
    // refusal.
    fs::permissions(dir / "inline.toml", kPrivate);
    EXPECT_TRUE(std::holds_alternative<DaemonConfig>(ReadConfigFile((dir / "inline.toml").string())));
}

TEST(LoginDelays, EachFailureFromAnAddressWaitsLongerUpToTheBound)
{
    LoginDelays delays;
    auto now = LoginDelays::Clock::now();
    std::vector<std::chrono::milliseconds> seen;
    // Moving the time on by exactly the delay just given makes the next turn due at once, so each
    // round is one check that fails. Seven rounds are enough to reach the longest delay.
    for (int i = 0; i < 7; ++i) {
        ASSERT_EQ(delays.turn("10.0.0.1", false, now).when, LoginDelays::Turn::Now);
        seen.push_back(delays.failed("10.0.0.1", now));
        now += seen.back();
    }
    EXPECT_EQ(seen.front(), LoginDelays::kFirst);
    // Equal neighbours are allowed because the delays stop growing at the bound; the fourth must
    // still be longer than the third.
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i], seen[i - 1]);
    EXPECT_GT(seen[3], seen[2]);
    EXPECT_EQ(seen.back(), LoginDelays::kLongest);
    EXPECT_EQ(delays.failed("10.0.0.2", now), LoginDelays::kFirst) << "another address starts anew";
    delays.succeeded("10.0.0.1", now);
    EXPECT_EQ(delays.failed("10.0.0.1", now), LoginDelays::kFirst);
    EXPECT_EQ(delays.failed("10.0.0.2", now + std::chrono::hours(1)), LoginDelays::kFirst) << "forgotten after a while";
}

// Parallel guesses from one address take turns: each is checked only once
// the answer to the one before went, a few wait, the rest are refused.
TEST(LoginDelays, ParallelChecksOfAnAddressTakeTurnsAndOnlyAFewWait)
{
    using Turn = LoginDelays::Turn;
    using std::chrono::milliseconds;
    LoginDelays delays;
    const auto t0 = LoginDelays::Clock::now();
    // The second argument tells whether the caller already holds a waiting place; false is a new
    // arrival. A check that gets Now is under way until failed() or succeeded() reports its end.
    ASSERT_EQ(delays.turn("10.0.0.1", false, t0).when, Turn::Now);
    ASSERT_EQ(delays.failed("10.0.0.1", t0), LoginDelays::kFirst);
    // Fills every waiting place. All of them are told the same moment, the end of the first delay,
    // and must ask again then.
    for (int i = 0; i < LoginDelays::kMaxWaiting; ++i) {
        const Turn later = delays.turn("10.0.0.1", false, t0 + milliseconds(10));
        EXPECT_EQ(later.when, Turn::Later) << i;
        EXPECT_EQ(later.at, t0 + LoginDelays::kFirst) << i;
    }
    EXPECT_EQ(delays.turn("10.0.0.1", false, t0 + milliseconds(20)).when, Turn::Refused);
    EXPECT_EQ(delays.turn("10.0.0.2", false, t0 + milliseconds(20)).when, Turn::Now) << "another address";

    // The first waiting one's turn; the others wait on behind its answer.
    const auto t1 = t0 + LoginDelays::kFirst;
    // With true the caller gives up its waiting place for the check. The next caller at the same
    // moment keeps its place and has to wait, though the delay is over, because this check has no
    // result yet.
    ASSERT_EQ(delays.turn("10.0.0.1", true, t1).when, Turn::Now);
    EXPECT_EQ(delays.turn("10.0.0.1", true, t1).when, Turn::Later) << "one check at a time";
    ASSERT_EQ(delays.failed("10.0.0.1", t1), 2 * LoginDelays::kFirst);
    const Turn next = delays.turn("10.0.0.1", true, t1 + milliseconds(5));
    EXPECT_EQ(next.when, Turn::Later);
    // The second delay is twice the first and counts from the failure at t1, not from the moment
    // of asking.
    EXPECT_EQ(next.at, t1 + 2 * LoginDelays::kFirst);
    // One place came free (three wait): one more may wait, then none.
    EXPECT_EQ(delays.turn("10.0.0.1", false, t1).when, Turn::Later);
    EXPECT_EQ(delays.turn("10.0.0.1", false, t1).when, Turn::Refused);
    // Gives back a waiting place without a check, so the next arrival gets Later where the one
    // before was refused.
    delays.leave("10.0.0.1");
    EXPECT_EQ(delays.turn("10.0.0.1", false, t1).when, Turn::Later) << "a closed connection's place";

    // A right password waits its turn too, then forgets the failures.
    const auto t2 = t1 + 2 * LoginDelays::kFirst;
    ASSERT_EQ(delays.turn("10.0.0.1", true, t2).when, Turn::Now);
    delays.succeeded("10.0.0.1", t2);
    // A success leaves no delay behind, so another waiting caller has its turn at the same moment,
    // and its failure costs the first delay again instead of a longer one.
    ASSERT_EQ(delays.turn("10.0.0.1", true, t2).when, Turn::Now);
    EXPECT_EQ(delays.failed("10.0.0.1", t2), LoginDelays::kFirst);
}

}  // namespace
}  // namespace rmk40::service
