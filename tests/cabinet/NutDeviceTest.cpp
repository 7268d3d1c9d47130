// The cabinet as rmk40d serves it, against the real service on a simulator:
// the values of a tick, the service's silence judged as the cabinet's, and
// the port probe and the port routing for nut:// names.

#include "cabinet/NutDevice.h"
#include "cabinet/CabinetWatch.h"
#include "cabinet/PortDevice.h"
#include "cabinet/PortProbe.h"
#include "cabinet/WatchedDevice.h"

#include "tests/support/ServedCabinet.h"
#include "tests/support/SimulatorFixture.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace rmk40 {
namespace {

class NutDeviceTest : public test::SimulatorFixture {
protected:
    void SetUp() override
    {
        SimulatorFixture::SetUp();
        ASSERT_NE(sim_, nullptr);
        Sim("phases 231 228 0");
        service_ = std::make_unique<test::ServedCabinet>(RMK40D_PROGRAM, sim_->slavePath(), Users());
        ASSERT_TRUE(service_->Start()) << service_->Log();
    }
    virtual std::string Users() const { return {}; }
    void TearDown() override
    {
        ::unsetenv("RMK40_NUT_PASSWORD");
        device_.Close();
        service_.reset();
        SimulatorFixture::TearDown();
    }

    // A tick that brings the value the service has taken up by now.
    bool TickShows(const std::function<bool(const Snapshot&)>& wanted)
    {
        return test::WaitFor([&] { return wanted(device_.Poll()); });
    }

    std::unique_ptr<test::ServedCabinet> service_;
    NutDevice device_;
};

TEST_F(NutDeviceTest, OneTickAnswersWhatTheCabinetAnswersTheService)
{
    Sim("temp 31C");
    Sim("hum 47");
    Sim("raise humidity");
    Sim("input digital2 on");
    Sim("threshold 1011 095");  // fan step 2
    Sim("threshold 2404 122");  // temperature alarm step 3
    ASSERT_TRUE(device_.OpenPort(service_->Port())) << device_.Reason();

    // The service's tick may have read the status before the last command.
    ASSERT_TRUE(TickShows([](const Snapshot& s) {
        return s.Temperature == 31 && s.Humidity == 47 && s.Status.Alarm(0) && s.Status.Alarm(12);
    }));
    const Snapshot s = device_.Poll();
    ASSERT_TRUE(s.StatusAnswered());
    EXPECT_TRUE(IsAlarmStatus(*s.Status.Text)) << *s.Status.Text;
    EXPECT_FALSE(s.Status.Alarm(1));
    EXPECT_TRUE(s.Status.PhaseAbsent(2)) << "the service leaves out what the device does not have";
    EXPECT_EQ(s.Phases[0], 231);
    EXPECT_EQ(s.Phases[1], 228);
    EXPECT_EQ(s.Phases[2], NoAnswer);
    EXPECT_EQ(s.ThresholdOf(Threshold::Fan), 2);
    EXPECT_EQ(s.ThresholdOf(Threshold::TemperatureAlarm), 3);
    EXPECT_EQ(s.ThresholdOf(Threshold::HumidityAlarm), 0);
    EXPECT_EQ(s.Outputs.Fan, Dumped("output.fan") == "on");
    EXPECT_FALSE(s.Outputs.SecurityAlarm);

    EXPECT_EQ(device_.Identity(IdentityField::Model), "RMK40");
    EXPECT_EQ(device_.Identity(IdentityField::Firmware), Dumped("firmware"));
    EXPECT_EQ(device_.ReadName(NamedInput::Ups1Mains), Dumped("name.1205"));
    EXPECT_EQ(device_.ReadName(NamedInput::Digital3), "Containert\xfcr")
        << "UTF-8 on the wire, Windows-1252 on the device";
    EXPECT_EQ(device_.ReadName(NamedInput::Security), Dumped("name.1213"));
    EXPECT_EQ(device_.ReadName(NamedInput::Door), Dumped("name.1214"));
    EXPECT_FALSE(device_.ReadName(NamedInput::Door)->empty());
}

TEST_F(NutDeviceTest, DataStaleIsASilentCabinetUnderTheWatchAndItsReturnIsPickedUp)
{
    cabinet::WatchedDevice watched(device_, service_->Port());
    auto now = [] { return cabinet::SteadyNow(); };
    ASSERT_TRUE(watched.Connect(now())) << device_.Reason();
    ASSERT_TRUE(watched.Tick(now()).Answered);

    Sim("fault silence on");
    cabinet::AnswerChange change = cabinet::AnswerChange::None;
    ASSERT_TRUE(test::WaitFor(
        [&] {
            const cabinet::WatchedTick tick = watched.Tick(now());
            EXPECT_TRUE(!tick.Answered || watched.Answering()) << "no snapshot of a stale cabinet";
            change = tick.Change;
            return change == cabinet::AnswerChange::Lost;
        },
        std::chrono::seconds(60)));
    EXPECT_FALSE(device_.Poll().StatusAnswered());
    EXPECT_EQ(device_.Temperature(), NoAnswer);
    EXPECT_NE(device_.Reason().find("DATA-STALE"), std::string::npos) << device_.Reason();

    Sim("fault silence off");
    ASSERT_TRUE(test::WaitFor([&] { return watched.Tick(now()).Change == cabinet::AnswerChange::Regained; },
                              std::chrono::seconds(60)))
        << device_.Reason();
    EXPECT_TRUE(TickShows([](const Snapshot& s) { return s.StatusAnswered() && s.Temperature.has_value(); }));
}

TEST_F(NutDeviceTest, AServiceThatGoesAwayIsALostConnectionWithItsReason)
{
    ASSERT_TRUE(device_.OpenPort(service_->Port())) << device_.Reason();
    ASSERT_TRUE(device_.Poll().StatusAnswered());
    service_->Stop();
    EXPECT_TRUE(test::WaitFor([&] { return !device_.Poll().StatusAnswered(); }));
    EXPECT_NE(device_.Reason().find("127.0.0.1:" + std::to_string(service_->nutPort)), std::string::npos)
        << device_.Reason();
    EXPECT_FALSE(device_.OpenPort(service_->Port()));
    EXPECT_NE(device_.Reason().find("Connection refused"), std::string::npos) << device_.Reason();
}

TEST_F(NutDeviceTest, TheProbeSaysWhetherTheServiceAnswersAndHasTheCabinet)
{
    const int nobody = service_->nutPort == 1 ? 2 : 1;  // a privileged port nobody listens on here
    const struct {
        std::string port;
        int error;
        const char* why;
    } cases[] = {
        {service_->Port(), 0, ""},
        {service_->Port({}, "cab9"), ENOENT, "no such cabinet (UNKNOWN-UPS)"},
        {"nut://127.0.0.1:" + std::to_string(nobody) + "/cab1", ECONNREFUSED, "Connection refused"},
        {"nut://127.0.0.1:99999/cab1", EINVAL, "the port must be a number"},
        {"nut://127.0.0.1", EINVAL, "the cabinet is missing"},
    };
    for (const auto& c : cases) {
        const cabinet::PortProbe probe = cabinet::ProbePortByName(c.port);
        EXPECT_EQ(probe.Error, c.error) << c.port << ": " << probe.Why;
        EXPECT_NE(probe.Why.find(c.why), std::string::npos) << c.port << ": " << probe.Why;
        EXPECT_EQ(device_.OpenPort(c.port), c.error == 0) << c.port;
        if (c.error != 0) {
            EXPECT_EQ(device_.Reason(), probe.Why) << "the device and the probe say the same";
        }
    }
    // A cabinet that does not answer the service is there all the same: silent.
    Sim("fault silence on");
    ASSERT_TRUE(test::WaitFor([&] { return !device_.OpenPort(service_->Port()); }));
    EXPECT_TRUE(cabinet::ProbePortByName(service_->Port()).Opens());
}

TEST_F(NutDeviceTest, APortDevicePicksTheServiceForANutComPortAndTheLibraryElse)
{
    ::setenv("RMK40_COM3", service_->Port().c_str(), 1);
    PortDevice device;
    ASSERT_TRUE(device.Open(2)) << device.Reason();
    EXPECT_EQ(device.Identity(IdentityField::Model), "RMK40");
    EXPECT_TRUE(cabinet::ProbePort(2).Opens());
    EXPECT_EQ(cabinet::ProbePort(2).Device, service_->Port());
    ASSERT_TRUE(device.OpenPort("COM3")) << device.Reason();
    ASSERT_TRUE(device.Poll().StatusAnswered());
    // The simulator's own line is held by the service: the library says so.
    EXPECT_FALSE(device.OpenPort(sim_->slavePath()));
    EXPECT_EQ(device.Reason().find("nut://"), std::string::npos) << device.Reason();
    ::unsetenv("RMK40_COM3");
}

class NutDeviceWriteTest : public NutDeviceTest {
protected:
    std::string Users() const override
    {
        return test::ServedCabinet::UserTable("leitstand", "geheim", "actions = [\"SET\"]\ninstcmds = [\"all\"]\n")
            + test::ServedCabinet::UserTable("gast", "gast", "");
    }
    void OpenAs(const std::string& user, const std::string& password)
    {
        ::setenv("RMK40_NUT_PASSWORD", password.c_str(), 1);
        ASSERT_TRUE(device_.OpenPort(service_->Port(user))) << device_.Reason();
    }
};

TEST_F(NutDeviceWriteTest, ThresholdsNamesAndOutputsReachTheDeviceAndAreReadBack)
{
    OpenAs("leitstand", "geheim");
    EXPECT_EQ(device_.SetThreshold(Threshold::TemperatureAlarm, 2), 2) << device_.Reason();
    EXPECT_EQ(Dumped("threshold.2404"), "113") << "45 degrees C";
    EXPECT_EQ(device_.SetThreshold(Threshold::Fan, -1), -1) << "the lowest step, answered as given";
    EXPECT_EQ(device_.ReadThreshold(Threshold::Fan), 0);

    EXPECT_EQ(device_.WriteName(NamedInput::Digital1, "Brandmelder T\xfcr"), "Brandmelder T\xfcr") << device_.Reason();
    EXPECT_EQ(Dumped("name.1210"), "Brandmelder T\xfcr");

    EXPECT_EQ(device_.ToggleOutput(Output::Fan), true) << device_.Reason();
    EXPECT_EQ(Dumped("forced.fan"), "on");
    EXPECT_EQ(device_.ToggleOutput(Output::Fan), false) << "back to automatic";
    EXPECT_EQ(Dumped("forced.fan"), "off");
}

TEST_F(NutDeviceWriteTest, ARefusedWriteSendsNothingAndSaysWhy)
{
    const std::string threshold = Dumped("threshold.2404"), name = Dumped("name.1210");
    const struct {
        const char* user;
        const char* password;
        const char* why;
    } cases[] = {
        {"gast", "gast", "ACCESS-DENIED"},
        {"", "", "USERNAME-REQUIRED"},
    };
    for (const auto& c : cases) {
        if (*c.user != '\0') {
            OpenAs(c.user, c.password);
        } else {
            ASSERT_TRUE(device_.OpenPort(service_->Port())) << device_.Reason();
        }
        EXPECT_EQ(device_.SetThreshold(Threshold::TemperatureAlarm, 3), NoAnswer) << c.user;
        EXPECT_NE(device_.Reason().find(c.why), std::string::npos) << device_.Reason();
        EXPECT_EQ(device_.WriteName(NamedInput::Digital1, "Anders"), NoAnswer) << c.user;
        EXPECT_EQ(device_.ToggleOutput(Output::Fan), NoAnswer) << c.user;
        EXPECT_NE(device_.Reason().find(c.why), std::string::npos) << device_.Reason();
        EXPECT_TRUE(device_.Poll().StatusAnswered()) << "a refusal is no silence";
    }
    OpenAs("leitstand", "geheim");
    EXPECT_EQ(device_.WriteName(NamedInput::Digital1, std::string(47, 'x')), NoAnswer);
    EXPECT_NE(device_.Reason().find("INVALID-VALUE"), std::string::npos) << device_.Reason();
    EXPECT_EQ(device_.SetThreshold(Threshold::HumidityAlarm, 2), NoAnswer) << "no such step";
    EXPECT_EQ(Dumped("threshold.2404"), threshold);
    EXPECT_EQ(Dumped("name.1210"), name);
    EXPECT_EQ(Dumped("forced.fan"), "off");

    ::setenv("RMK40_NUT_PASSWORD", "falsch", 1);
    EXPECT_FALSE(device_.OpenPort(service_->Port("leitstand")) && device_.SetThreshold(Threshold::Fan, 1));
    EXPECT_NE(device_.Reason().find("ACCESS-DENIED"), std::string::npos) << device_.Reason();
}

// rmk40d answers a wrong password at the first write, later at each failure
// in a row (1 s, 2 s, 4 s, ...): every write is refused as a login, none is
// taken for a service that went silent, and the connection stays.
TEST_F(NutDeviceWriteTest, AWrongPasswordIsRefusedAlsoAfterTheLongerDelays)
{
    OpenAs("leitstand", "falsch");
    for (int attempt = 1; attempt <= 3; ++attempt) {
        EXPECT_EQ(device_.SetThreshold(Threshold::Fan, 1), NoAnswer) << attempt;
        EXPECT_EQ(device_.LastFailure().Error, EACCES) << attempt << ": " << device_.Reason();
        EXPECT_NE(device_.Reason().find("login is refused"), std::string::npos) << attempt << ": " << device_.Reason();
        EXPECT_EQ(device_.Reason().find("did not answer"), std::string::npos) << attempt << ": " << device_.Reason();
    }
    EXPECT_TRUE(device_.Poll().StatusAnswered()) << device_.Reason();
}

}  // namespace
}  // namespace rmk40
