#include "cabinet/NutPort.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace rmk40::cabinet {
namespace {

namespace fs = std::filesystem;

TEST(NutPort, NamesAreTakenApartOrRefusedWithTheReason)
{
    const struct {
        const char* name;
        const char* user;
        const char* host;
        int port;
        const char* cabinet;
        const char* problem;  // "": taken
    } cases[] = {
        {"nut://rmk40d.site/nord", "", "rmk40d.site", 3493, "nord", ""},
        {"nut://mon@10.0.0.5:3494/halle-2", "mon", "10.0.0.5", 3494, "halle-2", ""},
        {"nut://op@[::1]:4000/cab1", "op", "::1", 4000, "cab1", ""},
        {"nut://[fe80::1]/cab1", "", "fe80::1", 3493, "cab1", ""},
        {"nut://host", "", "", 0, "", "the cabinet is missing"},
        {"nut://host/", "", "", 0, "", "the cabinet is missing"},
        {"nut:///cab1", "", "", 0, "", "the host is missing"},
        {"nut://host:0/cab1", "", "", 0, "", "the port must be a number from 1 to 65535"},
        {"nut://host:/cab1", "", "", 0, "", "the port after : is missing"},
        {"nut://op:secret@host/cab1", "", "", 0, "", "a password does not go in the name"},
        {"nut://@host/cab1", "", "", 0, "", "the user before @ is missing"},
        {"nut://[::1/cab1", "", "", 0, "", "closing ]"},
        {"nut://host/a/b", "", "", 0, "", "is no cabinet name"},
        {"tcp://host:1", "", "", 0, "", "not a nut:// port"},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseNutPort(c.name);
        if (*c.problem != '\0') {
            ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.name;
            EXPECT_NE(std::get<std::string>(parsed).find(c.problem), std::string::npos)
                << c.name << ": " << std::get<std::string>(parsed);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<NutAddress>(parsed)) << c.name << ": " << std::get<std::string>(parsed);
        const NutAddress& address = std::get<NutAddress>(parsed);
        EXPECT_EQ(address.User, c.user) << c.name;
        EXPECT_EQ(address.Host, c.host) << c.name;
        EXPECT_EQ(address.Port, c.port) << c.name;
        EXPECT_EQ(address.Cabinet, c.cabinet) << c.name;
        EXPECT_EQ(address.Name(), c.name) << "the name as written, without a default port";
    }
}

TEST(NutPort, AComPortIsOneWhenItsVariableNamesOne)
{
    ::setenv("RMK40_COM7", "nut://host/cab1", 1);
    ::setenv("RMK40_COM8", "/dev/ttyUSB0", 1);
    EXPECT_EQ(NutNameOf("COM7"), "nut://host/cab1");
    EXPECT_TRUE(IsNutPort("com7"));
    EXPECT_FALSE(IsNutPort("COM8"));
    EXPECT_TRUE(IsNutPort("nut://host/cab2"));
    EXPECT_FALSE(IsNutPort("rfc2217://host:2001"));
    ::unsetenv("RMK40_COM7");
    ::unsetenv("RMK40_COM8");
}

class NutCredentialsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("XDG_CONFIG_HOME", config_.Path().c_str(), 1);
        ::unsetenv("RMK40_NUT_PASSWORD");
        fs::create_directories(config_.Path() / "rmk40");
    }
    void TearDown() override
    {
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("RMK40_NUT_PASSWORD");
    }

    void WriteFile(const std::string& text, fs::perms perms)
    {
        test::WriteBytes(NutCredentialsFile().string(), text);
        fs::permissions(NutCredentialsFile(), perms);
    }
    static NutAddress At(const std::string& name) { return std::get<NutAddress>(ParseNutPort(name)); }

    test::TemporaryDirectory config_;
};

TEST_F(NutCredentialsTest, TheFileGivesTheLoginOfUserAndHost)
{
    EXPECT_EQ(NutCredentialsFile(), config_.Path() / "rmk40" / "nut-credentials");
    WriteFile("# site logins\nop@rmk40d.site s3cret with blanks\nmon@rmk40d.site:3494 other\nop@elsewhere x\n",
              fs::perms::owner_read | fs::perms::owner_write);
    const struct {
        const char* name;
        const char* user;
        const char* password;
    } cases[] = {
        {"nut://op@rmk40d.site/cab1", "op", "s3cret with blanks"},
        {"nut://rmk40d.site/cab1", "op", "s3cret with blanks"},
        {"nut://rmk40d.site:3494/cab1", "mon", "other"},
    };
    for (const auto& c : cases) {
        const NutCredentials found = FindNutCredentials(At(c.name));
        ASSERT_TRUE(found.Login) << c.name << ": " << found.Refused;
        EXPECT_EQ(found.Login->User, c.user) << c.name;
        EXPECT_EQ(found.Login->Password, c.password) << c.name;
    }
    EXPECT_FALSE(FindNutCredentials(At("nut://unknown.site/cab1")).Login) << "no user: reads only";
    EXPECT_TRUE(FindNutCredentials(At("nut://unknown.site/cab1")).Refused.empty());
    const NutCredentials missing = FindNutCredentials(At("nut://nobody@rmk40d.site/cab1"));
    EXPECT_FALSE(missing.Login);
    EXPECT_NE(missing.Refused.find("no password for nobody@rmk40d.site"), std::string::npos) << missing.Refused;

    ::setenv("RMK40_NUT_PASSWORD", "from-env", 1);
    EXPECT_EQ(FindNutCredentials(At("nut://op@rmk40d.site/cab1")).Login->Password, "from-env");
}

TEST_F(NutCredentialsTest, AFileOthersCanReadIsRefusedWithTheReason)
{
    WriteFile("op@rmk40d.site s3cret\n", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const NutCredentials found = FindNutCredentials(At("nut://op@rmk40d.site/cab1"));
    EXPECT_FALSE(found.Login);
    EXPECT_EQ(found.Refused,
              NutCredentialsFile().string() + ": readable by others (mode 0640) — chmod 600 "
                  + NutCredentialsFile().string());
}

}  // namespace
}  // namespace rmk40::cabinet
