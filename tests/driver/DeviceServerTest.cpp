// The library through a real serial device server: ser2net on 127.0.0.1 with
// a Telnet (RFC 2217) and a raw TCP accepter in front of the simulator's
// pseudo-terminal, each test with its own free ports and configuration.

#include "sim/PtyServer.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/LocalHttp.h"
#include "tests/support/Ser2net.h"
#include "tests/support/SimulatorFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitFor.h"
#include <rmk40.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

namespace rmk40::test {
namespace {

using namespace std::chrono_literals;
using rmk40sim::PtyServer;
using rmk40sim::PtyServerOptions;

// Takes a new dump on every call, so the answer is the simulator's state at that moment and not
// one remembered from before.
std::string Dumped(PtyServer& sim, const std::string& key)
{
    return Dump(sim)[key];
}

// A simulator already serving its pseudo-terminal at `baud`, or null when it did not start;
// callers assert on the pointer before they use it.
std::unique_ptr<PtyServer> Simulator(int baud)
{
    PtyServerOptions options = SteadySimulator();
    options.baud = baud;
    auto sim = std::make_unique<PtyServer>(options);
    // The move has to be written out: inside a conditional expression the local is not moved from
    // by itself, and a unique_ptr cannot be copied.
    return sim->start() ? std::move(sim) : nullptr;
}

// Closes the handle at the end of its scope. An open handle keeps its port held, so the tests rely
// on this, or on an explicit reset(), before the same port is opened again. Handles whose open
// failed are closed this way too.
struct Closer {
    void operator()(rmk40_t* h) const { rmk40_close(h); }
};
using Handle = std::unique_ptr<rmk40_t, Closer>;

// The text is read after the call has set it.
std::string Text(int status, const char* const& text)
{
    // The pointer comes by reference because the order in which arguments are evaluated is
    // unspecified: by value, the old null could be copied before the call stored its text. A
    // failing status yields its name in angle brackets and leaves the pointer unread, so failures
    // can be compared like texts.
    return status == RMK40_OK ? std::string(text) : "<" + std::string(rmk40_status_text(status)) + ">";
}

// What the library reads of a cabinet, written down for comparison.
std::map<std::string, std::string> ReadEverything(rmk40_t* h)
{
    // The calls share n, on and text, and their order matters: each write comes before the read
    // that must show it, and the output is toggled before it is read.
    std::map<std::string, std::string> got;
    const char* text = nullptr;
    int32_t n = 0;
    bool on = false;
    // The argument, and with it the library call, is evaluated before the body reads n, so the
    // text pairs the status with what that very call stored: status 0 and 25 degrees give "0/25".
    auto number = [&](int status) { return std::to_string(status) + "/" + std::to_string(n); };
    auto state = [&](int status) { return std::to_string(status) + "/" + std::to_string(on); };
    got["model"] = Text(rmk40_get_model(h, &text), text);
    got["firmware"] = Text(rmk40_get_soft_ver(h, &text), text);
    got["alarms"] = Text(rmk40_get_alarms(h, &text), text);
    got["temp"] = number(rmk40_get_temp(h, &n));
    got["hum"] = number(rmk40_get_hum(h, &n));
    got["phase1"] = number(rmk40_get_phase(h, 0, &n));
    got["phase3"] = number(rmk40_get_phase(h, 2, &n));
    // The names carry bytes above 0x7F to show that the line passes all eight bits. 0xFF matters
    // most: it is Telnet's escape byte and has to be doubled on an RFC 2217 connection, but not on
    // a raw one. The door name holds two in a row, which a wrong unescaping would fold into one.
    got["name.write"] = Text(rmk40_digital_name(h, 2, "Containert\xfcr \xff", &text), text);
    got["name.read"] = Text(rmk40_digital_name(h, 2, "", &text), text);
    got["door.write"] = Text(rmk40_door_name(h, "T\xfcr\xff\xff", &text), text);
    got["door.read"] = Text(rmk40_door_name(h, "", &text), text);
    got["fan.set"] = number(rmk40_temp_fan(h, 2, &n));
    // Level 9 asks for the level in force instead of setting one, so this has to give back the 2
    // written just before.
    got["fan.read"] = number(rmk40_temp_fan(h, 9, &n));
    got["humalarm"] = number(rmk40_hum_alarm(h, 9, &n));
    got["output.toggle"] = state(rmk40_set_fan_status(h, &on));
    got["output.read"] = state(rmk40_get_fan_status(h, &on));
    // Toggles a second time to put the output back as it was; the result is not recorded.
    rmk40_set_fan_status(h, &on);
    return got;
}

// Gives each simulator the same readings, so that results from different simulators can be
// compared as whole maps. The third phase gets 0 volts, which the library reports as not in use.
void PrepareCabinet(PtyServer& sim)
{
    for (const char* command :
         {"temp 25C", "hum 57", "phases 231 229 0", "threshold 1011 077", "threshold 2402 095", "threshold 1011 104"})
        sim.command(command);
}

// Reads one cabinet directly and takes the result as the reference, then reads an equally prepared
// cabinet through each accepter and expects the identical map.
TEST(DeviceServer, BothModesReadTheSameAsTheLocalPseudoTerminal)
{
    RMK40_REQUIRE_SER2NET();
    std::map<std::string, std::string> local;
    {
        // A scope of its own, so that the handle and then the simulator are gone before the device
        // server part begins; only the map is kept.
        auto sim = Simulator(9600);
        ASSERT_TRUE(sim);
        PrepareCabinet(*sim);
        Handle h(rmk40_open(sim->slavePath().c_str()));
        ASSERT_EQ(rmk40_last_status(h.get()), RMK40_OK) << rmk40_strerror(h.get());
        local = ReadEverything(h.get());
    }
    // The reference itself is pinned to exact values, since otherwise a failure common to all
    // three ways would compare as equal. For phase 3 the call must store the 0 itself: n still
    // holds the 231 volts of phase 1 before it.
    EXPECT_EQ(local["name.read"], "Containert\xfcr \xff");
    EXPECT_EQ(local["door.read"], "T\xfcr\xff\xff");
    EXPECT_EQ(local["fan.read"], "0/2");
    EXPECT_EQ(local["output.read"], "0/1");
    EXPECT_EQ(local["temp"], "0/25");
    EXPECT_EQ(local["hum"], "0/57");
    EXPECT_EQ(local["phase3"], std::to_string(RMK40_NOT_IN_USE) + "/0");

    for (const bool telnet : {true, false}) {
        auto sim = Simulator(9600);
        ASSERT_TRUE(sim);
        PrepareCabinet(*sim);
        Ser2net server(sim->slavePath());
        ASSERT_TRUE(server.start()) << server.log();
        const std::string port = telnet ? server.Rfc2217() : server.Raw();
        Handle h(rmk40_open(port.c_str()));
        ASSERT_EQ(rmk40_last_status(h.get()), RMK40_OK) << port << ": " << rmk40_strerror(h.get());
        EXPECT_EQ(ReadEverything(h.get()), local) << port;
        // Asks the simulator what it stored. A byte doubled on the way out and folded on the way
        // back would read back correctly and still be wrong in the cabinet.
        EXPECT_EQ(Dumped(*sim, "name.1212"), "Containert\xfcr \xff") << port;
    }
}

// The same simulator is tried through both accepters, raw first: once the Telnet side has switched
// it to 9600, the raw attempt would no longer meet a device at 2400.
TEST(DeviceServer, Rfc2217SwitchesAFreshDeviceTo9600AndRawTcpNeverAsks)
{
    RMK40_REQUIRE_SER2NET();
    auto sim = Simulator(2400);
    ASSERT_TRUE(sim);
    Ser2net server(sim->slavePath());
    ASSERT_TRUE(server.start()) << server.log();

    // The raw port's line is fixed at 9600: a device at 2400 is not found
    // there, and nothing asks it to change.
    Handle raw(rmk40_open(server.Raw().c_str()));
    EXPECT_EQ(rmk40_last_status(raw.get()), RMK40_NO_ANSWER);
    // Closed before the Telnet address is tried, because both accepters lead to the same
    // pseudo-terminal.
    raw.reset();
    EXPECT_EQ(Dumped(*sim, "speed"), "2400");

    // Repeated because the server may need a moment to notice that the raw connection has ended.
    // Each attempt has its own handle, closed when the lambda returns, so a failed one does not
    // hold the port against the next.
    ASSERT_TRUE(WaitFor([&] {
        Handle h(rmk40_open(server.Rfc2217().c_str()));
        if (rmk40_last_status(h.get()) != RMK40_OK)
            return false;
        // Reading the firmware proves that the link works at the new speed, beyond the open having
        // succeeded. The text is looked at only after RMK40_OK, so a pointer still null never
        // reaches std::string.
        const char* firmware = nullptr;
        return rmk40_get_soft_ver(h.get(), &firmware) == RMK40_OK && std::string(firmware) == "2.1";
    })) << server.log();
    EXPECT_EQ(Dumped(*sim, "speed"), "9600");
}

// For each accepter in turn, a second open must be refused with the reason while the first handle
// goes on working, and must succeed once the first is closed.
TEST(DeviceServer, ASecondClientIsToldThePortIsHeld)
{
    RMK40_REQUIRE_SER2NET();
    auto sim = Simulator(9600);
    ASSERT_TRUE(sim);
    Ser2net server(sim->slavePath());
    ASSERT_TRUE(server.start()) << server.log();
    for (const std::string& port : {server.Rfc2217(), server.Raw()}) {
        Handle first(rmk40_open(port.c_str()));
        ASSERT_EQ(rmk40_last_status(first.get()), RMK40_OK) << rmk40_strerror(first.get());
        Handle second(rmk40_open(port.c_str()));
        EXPECT_EQ(rmk40_last_status(second.get()), RMK40_PORT_HELD) << port;
        EXPECT_NE(std::string(rmk40_strerror(second.get())).find("held by another program"), std::string::npos)
            << rmk40_strerror(second.get());
        int32_t humidity = 0;
        EXPECT_EQ(rmk40_get_hum(first.get(), &humidity), RMK40_OK)
            << port << ": " << rmk40_strerror(first.get());  // the first goes on undisturbed
        first.reset();
        // Once the first has let go, the port serves again.
        EXPECT_TRUE(WaitFor([&] {
            // The handle lives for one attempt only, so the port is free again for the next
            // attempt and for the other address.
            Handle again(rmk40_open(port.c_str()));
            return rmk40_last_status(again.get()) == RMK40_OK;
        })) << port;
    }
}

// Two views of the same failure: a handle in this process, which must fail quickly and recover
// through rmk40_reconnect, and a running rmk40ctl, which must recover by itself.
TEST(DeviceServer, AKilledServerFailsAtOnceAndTheWatchReadsAgainWhenItIsBack)
{
    RMK40_REQUIRE_SER2NET();
    auto sim = Simulator(9600);
    ASSERT_TRUE(sim);
    Ser2net server(sim->slavePath());
    ASSERT_TRUE(server.start()) << server.log();

    // A handle of the test's own on a second cabinet behind the same server.
    auto other = Simulator(9600);
    ASSERT_TRUE(other);
    Ser2net otherServer(other->slavePath());
    ASSERT_TRUE(otherServer.start()) << otherServer.log();
    Handle h(rmk40_open(otherServer.Raw().c_str()));
    ASSERT_EQ(rmk40_last_status(h.get()), RMK40_OK) << rmk40_strerror(h.get());
    const TemporaryDirectory dir;
    ChildOptions options = LogTo(dir.File("ctl.log"));
    options.set = {"RMK40_COM1=" + server.Rfc2217()};
    ChildProgram watch({RMK40CTL_PROGRAM, "--watch", "--json"}, options);
    ASSERT_TRUE(watch.Started());
    // Counts over the whole log each time, so the number only grows; later steps compare it with a
    // count taken earlier.
    auto answeredLines = [&] {
        std::istringstream lines(watch.Log());
        int answered = 0;
        for (std::string line; std::getline(lines, line);)
            answered += line.find("\"answered\":true") != std::string::npos;
        return answered;
    };
    auto unansweredSeen = [&] { return watch.Log().find("\"answered\":false") != std::string::npos; };
    // The watch must have had an answer before the servers are killed, so that the unanswered line
    // awaited later shows a lost connection and not one that never worked.
    ASSERT_TRUE(WaitFor([&] { return answeredLines() >= 1; }, 60s)) << watch.Log();

    server.kill();
    otherServer.kill();
    int32_t value = 0;
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(rmk40_get_hum(h.get(), &value), RMK40_HUNG_UP);
    // Together with the call above these are 21 calls within 5 s, about 240 ms each on average.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(rmk40_get_temp(h.get(), &value), RMK40_HUNG_UP);
    // Every later call fails at once, instead of waiting for its deadlines.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
    ASSERT_TRUE(WaitFor(unansweredSeen, 60s)) << watch.Log();

    // Taken while the server is down and after an unanswered line was seen, so a higher count
    // later must come from the restarted server.
    const int before_restart = answeredLines();
    // The restarted servers have to listen on their old ports: the watch got its address in its
    // environment when it was started, and the handle reconnects without being given a name.
    ASSERT_TRUE(server.start()) << server.log();
    ASSERT_TRUE(otherServer.start()) << otherServer.log();
    EXPECT_TRUE(WaitFor([&] { return answeredLines() > before_restart; }, 90s)) << watch.Log();
    EXPECT_EQ(rmk40_reconnect(h.get()), RMK40_OK) << rmk40_strerror(h.get());
    watch.Stop();
}

// rmk40ctl with the device server's address as its port, in both modes.
TEST(DeviceServer, RmkCtlReadsThroughEitherAddressGivenAsItsPort)
{
    RMK40_REQUIRE_SER2NET();
    auto sim = Simulator(9600);
    ASSERT_TRUE(sim);
    sim->command("temp 77F");  // 25 °C
    Ser2net server(sim->slavePath());
    ASSERT_TRUE(server.start()) << server.log();
    for (const std::string& port : {server.Rfc2217(), server.Raw()}) {
        // RunProgram returns when rmk40ctl has ended, so its hold on the port is over before the
        // next address is tried.
        const ProgramRun ctl = RunProgram({RMK40CTL_PROGRAM, "--port", port, "--json"});
        EXPECT_EQ(ctl.status, 0) << port << ": " << ctl.errors;
        EXPECT_NE(ctl.output.find("\"temperature\":25"), std::string::npos) << port << ": " << ctl.output;
        EXPECT_NE(ctl.output.find("\"model\":\"RMK40\""), std::string::npos) << port << ": " << ctl.output;
    }
}

// Each cabinet has a humidity and a door name of its own, so an answer that reached the wrong
// handle would show up as another cabinet's value. One cabinet disappears on the way and must not
// disturb the others.
TEST(ManyHandles, TwentyCabinetsPolledFromTwentyThreadsEachGetTheirOwn)
{
    constexpr int kCabinets = 20;
    std::vector<std::unique_ptr<PtyServer>> sims;
    for (int i = 0; i < kCabinets; ++i) {
        sims.push_back(Simulator(9600));
        ASSERT_TRUE(sims.back());
        // Cabinet 0 reports 20 %, cabinet 19 reports 39 %, and no two are alike.
        sims.back()->command("hum " + std::to_string(20 + i));
        sims.back()->command("name 1214 Schrank " + std::to_string(i) + " \xff");
    }
    constexpr int kFailing = 7;
    std::atomic<int> started {0};
    // Both vectors have their full size before the first thread starts, and each thread writes
    // only the element of its own cabinet, so they need no lock.
    std::vector<std::string> problems(kCabinets);
    std::vector<int> rounds(kCabinets, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kCabinets; ++i) {
        // The index is captured by value because the loop goes on changing i while the threads
        // run.
        threads.emplace_back([&, i] {
            Handle h(rmk40_open(sims[static_cast<std::size_t>(i)]->slavePath().c_str()));
            ++started;
            if (rmk40_last_status(h.get()) != RMK40_OK) {
                problems[static_cast<std::size_t>(i)] = rmk40_strerror(h.get());
                return;
            }
            for (int round = 0; round < 5; ++round) {
                int32_t humidity = 0;
                const char* door = nullptr;
                const int status = rmk40_get_hum(h.get(), &humidity);
                // From the third round on, cabinet 7 has no simulator. Its readings must say
                // RMK40_HUNG_UP, and the continue leaves its count of completed rounds at 2.
                if (i == kFailing && round >= 2) {
                    if (status != RMK40_HUNG_UP)
                        problems[static_cast<std::size_t>(i)] = "not hung up: " + std::to_string(status);
                    continue;
                }
                // The order of the conditions matters: the door name is asked for only after a
                // correct humidity, and door is read only after its call returned RMK40_OK.
                if (status != RMK40_OK || humidity != 20 + i || rmk40_door_name(h.get(), "", &door) != RMK40_OK
                    || std::string(door) != "Schrank " + std::to_string(i) + " \xff")
                    problems[static_cast<std::size_t>(i)]
                        = "round " + std::to_string(round) + ": " + rmk40_strerror(h.get());
                rounds[static_cast<std::size_t>(i)] = round + 1;
                // Destroys the simulator at the end of the second round while the handle is still
                // open, so that the handle meets a line that hung up. No other thread touches this
                // element.
                if (i == kFailing && round == 1)
                    sims[static_cast<std::size_t>(i)].reset();  // this cabinet's line vanishes
            }
        });
    }
    // All threads must have ended before their results are read, and before the vectors they refer
    // to go out of scope.
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < kCabinets; ++i) {
        EXPECT_EQ(problems[static_cast<std::size_t>(i)], "") << "cabinet " << i;
        EXPECT_EQ(rounds[static_cast<std::size_t>(i)], i == kFailing ? 2 : 5) << "cabinet " << i;
    }
}

// A failed open still returns a handle, which carries the status and the reason; every failure
// here is read from it.
TEST(Handles, FailuresSayWhy)
{
    struct Case {
        const char* port;
        int status;
        const char* reason;
    };
    // Nothing listens on a free port, so connecting to it is refused at once. The string built
    // from it has to outlive the table, which keeps only the pointer.
    const int closedPort = FreePort();
    const std::string refused = "tcp://127.0.0.1:" + std::to_string(closedPort);
    const Case cases[] = {
        {"/nonexistent/ttyUSB7", RMK40_PORT_FAILED, "No such file or directory"},
        {"tcp://127.0.0.1", RMK40_INVALID, "expected host:port"},
        {"tcp://127.0.0.1:1?baud=1234", RMK40_INVALID, "baud"},
        {"ftp://x:1", RMK40_INVALID, "unknown kind of port"},
        {refused.c_str(), RMK40_PORT_FAILED, "Connection refused"},
    };
    for (const Case& c : cases) {
        Handle h(rmk40_open(c.port));
        EXPECT_EQ(rmk40_last_status(h.get()), c.status) << c.port;
        EXPECT_NE(std::string(rmk40_strerror(h.get())).find(c.reason), std::string::npos)
            << c.port << ": " << rmk40_strerror(h.get());
        int32_t value = 0;
        // After a failed open the later calls report RMK40_NOT_CONNECTED and no longer the
        // original cause.
        EXPECT_EQ(rmk40_get_temp(h.get(), &value), RMK40_NOT_CONNECTED) << c.port;
    }
    auto sim = Simulator(9600);
    ASSERT_TRUE(sim);
    // The port opens but the device says nothing, which must be told apart from a port that does
    // not open.
    sim->command("fault silence on");
    Handle silent(rmk40_open(sim->slavePath().c_str()));
    EXPECT_EQ(rmk40_last_status(silent.get()), RMK40_NO_ANSWER);
    EXPECT_STREQ(rmk40_status_text(RMK40_NO_ANSWER), "no answer");
    // The silent handle still has the port open although no cabinet answered, so a second open
    // finds it held.
    Handle held(rmk40_open(sim->slavePath().c_str()));
    EXPECT_EQ(rmk40_last_status(held.get()), RMK40_PORT_HELD) << rmk40_strerror(held.get());
}

// The names rmk40_open refuses are refused alike, with its reason; a name it
// takes but whose port fails is fine, since nothing is opened.
TEST(Handles, APortNameIsCheckedWithoutOpeningIt)
{
    const std::string refused = "tcp://127.0.0.1:" + std::to_string(FreePort());
    for (const char* port : {"/nonexistent/ttyUSB7", "COM9", refused.c_str(), "rfc2217://[::1]:4001"})
        EXPECT_EQ(rmk40_check_port_name(port, nullptr, 0), RMK40_OK) << port;
    for (const char* port :
         {"tcp://127.0.0.1", "tcp://127.0.0.1:1?baud=1234", "ftp://x:1", "rfc2217://h:1?baud=9600"}) {
        // Filled beforehand, so that a check which wrote no reason would fail the comparison with
        // the handle's text below.
        char reason[256] = "unchanged";
        EXPECT_EQ(rmk40_check_port_name(port, reason, sizeof reason), RMK40_INVALID) << port;
        Handle h(rmk40_open(port));
        EXPECT_EQ(rmk40_last_status(h.get()), RMK40_INVALID) << port;
        EXPECT_STREQ(reason, rmk40_strerror(h.get())) << port;
    }
    // Room for four characters and the terminating zero: the reason is cut to "no p" and stays a
    // valid string.
    char cut[5];
    EXPECT_EQ(rmk40_check_port_name("", cut, sizeof cut), RMK40_INVALID);
    EXPECT_STREQ(cut, "no p");
    // A null name is refused like an empty one, and the reason may be left out by passing no
    // buffer and size 0.
    EXPECT_EQ(rmk40_check_port_name(nullptr, nullptr, 0), RMK40_INVALID);
}

}  // namespace
}  // namespace rmk40::test
