// The POSIX port layer on a real pseudo-terminal: COMn mapping, exclusive
// access, raw line settings, the received count, the waits and the frame
// trace.

#include "driver/PosixPort.h"
#include "driver/FrameProtocol.h"
#include "driver/rmk40drv.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/TestFiles.h"

#include "driver/FrameTrace.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace rmk40::test {
namespace {

// Test fixture in which the master end of a pseudo-terminal plays the device and the slave end is
// the serial port. The slave's path is published through RMK40_COM2, so the tests reach it as port
// index 1. Each test gets a new terminal pair and its own PosixPort.
class PosixPortOnPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        master = OpenPseudoTerminal(slavePath);
        // A fatal failure in SetUp makes the test framework skip the test body but still run
        // TearDown, which therefore has to cope with a negative descriptor.
        ASSERT_GE(master, 0);
        ::setenv("RMK40_COM2", slavePath.c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("RMK40_COM2");
        // The descriptor is -1 when opening failed or when a test closed the master itself.
        // Closing the old number a second time could hit an unrelated descriptor that has since
        // taken it.
        if (master >= 0)
            ::close(master);
    }

    // Answers as a device does: once the request of so many characters has
    // crossed the line at 9600 baud (what comes earlier is stale).
    void AnswerAfterTheLine(int requestCharacters, const std::string& answer)
    {
        std::string request(static_cast<size_t>(requestCharacters), '\0');
        // A read may return only part of the request, so the loop goes on until all of it has
        // come. Each read blocks until something arrives, and a failed ASSERT leaves only this
        // helper, not the calling test.
        for (size_t got = 0; got < request.size();) {
            const ssize_t n = ::read(master, request.data() + got, request.size() - got);
            ASSERT_GT(n, 0);
            got += static_cast<size_t>(n);
        }
        // A pseudo-terminal passes bytes on without taking line time, so the time is slept here:
        // ten bits per character, which for 11 characters is 11 * 10 * 1000000 / 9600 = 11458
        // microseconds. The product is an int and fits for up to 214 characters.
        std::this_thread::sleep_for(std::chrono::microseconds(requestCharacters * 10 * 1000000 / 9600));
        ASSERT_EQ(::write(master, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
    }

    int master = -1;
    std::string slavePath;
    PosixPort port;
};

// Goes through error numbers in a table. An empty hint means the reason must come back unchanged,
// without the dash; `exists` is the expected answer on whether the port counts as present although
// opening it failed.
TEST(PortFailure, ReasonCarriesThePathTheSystemTextAndOneHint)
{
    const struct {
        int error;
        const char* hint;
        bool exists;
    } cases[] = {
        {EACCES, "is the user in the dialout group?", true},
        {EBUSY, "held by another program", true},
        {EWOULDBLOCK, "held by another program", true},
        {ENOENT, "is the adapter plugged in, and RMK40_COMn set to its device?", false},
        {ENOTTY, "not a serial device", true},
        {EINVAL, "", true},
        {EIO, "", false},
        {ENOTDIR, "", false},
        {ECONNREFUSED, "", false},
        {EHOSTUNREACH, "", false},
        {ETIMEDOUT, "", false},
    };
    for (const auto& c : cases) {
        const std::string reason = std::string("/dev/ttyUSB0: ") + std::strerror(c.error);
        EXPECT_EQ(PortFailureWithHint(DescribePortFailure("/dev/ttyUSB0", c.error), c.error),
                  *c.hint ? reason + " \u2014 " + c.hint : reason)
            << c.error;
        EXPECT_EQ(PortExistsDespite(c.error), c.exists) << c.error;
    }
}

// Port indexes count from zero, so index 2 is COM3: the variable RMK40_COM3 wins, and without it
// the path is /dev/ttyS2. Index 8 is the last valid one, and indexes outside the range give an
// empty path. The variables are removed again because the environment is shared by the whole test
// process.
TEST(PortDevicePath, MapsComPortsToDevices)
{
    ::unsetenv("RMK40_COM3");
    EXPECT_EQ(PortDevicePath(2), "/dev/ttyS2");
    ::setenv("RMK40_COM3", "/dev/ttyUSB0", 1);
    EXPECT_EQ(PortDevicePath(2), "/dev/ttyUSB0");
    ::unsetenv("RMK40_COM3");
    ::setenv("RMK40_COM9", "/tmp/x", 1);
    EXPECT_EQ(PortDevicePath(8), "/tmp/x");
    ::unsetenv("RMK40_COM9");
    EXPECT_EQ(PortDevicePath(9), "");
    EXPECT_EQ(PortDevicePath(-1), "");
}

TEST_F(PosixPortOnPty, ExclusiveAccess)
{
    EXPECT_TRUE(port.PortAvailable(1));
    const int32_t handle = port.OpenPort(1, 128, 128);
    // Handles are plain file descriptors, and 0 to 2 are the standard streams.
    ASSERT_GT(handle, 2);
    // The port counts as taken even for the object that holds it, so a second open fails until
    // ClosePort.
    EXPECT_FALSE(port.PortAvailable(1));
    EXPECT_EQ(port.OpenPort(1, 128, 128), -1);
    port.ClosePort(handle);
    EXPECT_TRUE(port.PortAvailable(1));
}

TEST_F(PosixPortOnPty, UnusablePorts)
{
    EXPECT_FALSE(port.PortAvailable(9));
    EXPECT_FALSE(port.PortAvailable(-1));
    ::setenv("RMK40_COM4", "/nonexistent/tty", 1);
    EXPECT_FALSE(port.PortAvailable(3));
    // An ordinary file can be opened but has no line settings, so this covers a path that exists
    // without being a terminal, unlike the missing path above.
    const TemporaryDirectory dir;
    const std::string plainFile = dir.File("notatty");
    WriteBytes(plainFile, "");
    ::setenv("RMK40_COM4", plainFile.c_str(), 1);
    EXPECT_FALSE(port.PortAvailable(3));
    EXPECT_EQ(port.OpenPort(3, 128, 128), -1);
    EXPECT_FALSE(port.ConfigurePort(-1, 2400));
    ::unsetenv("RMK40_COM4");
}

TEST_F(PosixPortOnPty, RawEightNOneAtTheRequestedSpeed)
{
    const int32_t handle = port.OpenPort(1, 128, 128);
    ASSERT_GT(handle, 0);
    for (int32_t baud : {2400, 4800, 9600, 19200})
        ASSERT_TRUE(port.ConfigurePort(handle, baud));
    // The refused speed must leave the line as it was: the settings read back below still show
    // 19200, the last speed accepted in the loop.
    EXPECT_FALSE(port.ConfigurePort(handle, 1200));
    termios tio {};
    ASSERT_EQ(::tcgetattr(handle, &tio), 0);
    EXPECT_EQ(::cfgetospeed(&tio), B19200);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    // Each of these flags would alter or swallow input: ICRNL turns a carriage return into a
    // newline, ISTRIP clears the eighth bit, and IXON takes 0x11 and 0x13 as flow control.
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
    port.ClosePort(handle);
}

TEST_F(PosixPortOnPty, PassesEightBitCharactersBothWays)
{
    const int32_t handle = port.OpenPort(1, 128, 128);
    ASSERT_TRUE(port.ConfigurePort(handle, 9600));
    EXPECT_EQ(port.BytesWaiting(handle), 0);
    // The bytes are picked to expose a line that is not raw: 0xFC needs the eighth bit, CR and LF
    // could be translated, 0x1A is the suspend character, and 0x11 resumes output under flow
    // control.
    const std::string sent = ">01\xfc\r\n\x1a\x11";
    ASSERT_EQ(::write(master, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
    // Bytes written to the master need not be readable on the slave at once, so the count is
    // polled, for at most 100 pauses of one millisecond.
    for (int i = 0; i < 100 && port.BytesWaiting(handle) < static_cast<int32_t>(sent.size()); ++i)
        port.Pause(1000);
    ASSERT_EQ(port.BytesWaiting(handle), static_cast<int32_t>(sent.size()));
    char buffer[16] {};
    EXPECT_EQ(port.PortRead(handle, buffer, 3), 3);
    // Asks for 13 but gets the 5 that are left of the 8, so a read returns what is there and does
    // not wait for the full count.
    EXPECT_EQ(port.PortRead(handle, buffer + 3, 13), static_cast<int32_t>(sent.size()) - 3);
    EXPECT_EQ(std::string(buffer, sent.size()), sent);
    EXPECT_EQ(port.PortRead(handle, buffer, 8), 0);  // nothing waiting: no block

    // With output processing on, the newline could go out as CR LF and the three bytes would no
    // longer match.
    port.PortWrite(handle, "\xe4\n\r", 3);
    char echoed[3] {};
    size_t got = 0;
    while (got < 3) {
        const ssize_t n = ::read(master, echoed + got, 3 - got);  // blocks until it arrives
        ASSERT_GT(n, 0);
        got += static_cast<size_t>(n);
    }
    EXPECT_EQ(std::string(echoed, 3), "\xe4\n\r");
    port.ClosePort(handle);
}

TEST_F(PosixPortOnPty, WaitEndsWithTheWantedCharactersOrTheDeadline)
{
    const int32_t handle = port.OpenPort(1, 128, 128);
    ASSERT_TRUE(port.ConfigurePort(handle, 9600));
    // A timeout of zero only looks: with nothing waiting it returns 0 straight away.
    EXPECT_EQ(port.WaitForInput(handle, 1, 0), 0);
    ASSERT_EQ(::write(master, "abc", 3), 3);
    // The result is the total number of characters waiting, and waiting consumes none of them.
    // That is why the later wait for five is met by these three plus two more. Timeouts are in
    // microseconds, so this one is 30 seconds, an upper bound that is not used up when the
    // characters arrive.
    EXPECT_EQ(port.WaitForInput(handle, 3, 30000000), 3);
    EXPECT_EQ(port.WaitForInput(handle, 5, 20000), 3);  // two short: the deadline ends it
    ASSERT_EQ(::write(master, "de", 2), 2);
    EXPECT_EQ(port.WaitForInput(handle, 5, 30000000), 5);
    // Reads stay non-blocking whatever the wait left in the line settings.
    char buffer[8] {};
    EXPECT_EQ(port.PortRead(handle, buffer, 8), 5);
    EXPECT_EQ(port.PortRead(handle, buffer, 8), 0);
    port.ClosePort(handle);
    // The next opener finds the line as configured, not waiting for five.
    termios tio {};
    // The port's own handle is closed by now, so the slave's settings are read through the master,
    // which on Linux reports them.
    ASSERT_EQ(::tcgetattr(master, &tio), 0);
    EXPECT_EQ(tio.c_cc[VMIN], 0);
}

TEST_F(PosixPortOnPty, HangUpEndsAWaitAtOnceAsPortGone)
{
    const int32_t handle = port.OpenPort(1, 128, 128);
    ASSERT_TRUE(port.ConfigurePort(handle, 9600));
    ::close(master);  // the far side is gone, as with an adapter pulled
    master = -1;
    // Were the hang-up missed, the wait would run its 30 s and report 0.
    EXPECT_EQ(port.WaitForInput(handle, 1, 30000000), PortLayer::kPortGone);
    char buffer[4];
    // A read after the hang-up must also report the port as gone, since 0 would mean that nothing
    // is waiting.
    EXPECT_EQ(port.PortRead(handle, buffer, 4), PortLayer::kPortGone);
    port.ClosePort(handle);
}

// What the device sends once it has read a request: pieces, each so many
// microseconds after the request has crossed the line, written a character
// time apart; optionally the line hangs up after them.
struct Piece {
    // Counted from the end of the request, not from the piece before. A piece that falls due while
    // an earlier one is still going out follows it without a pause.
    int64_t afterMicros;
    std::string chars;
};

// Runs on its own thread while the test thread plays the driver. It gives up quietly when a read
// or write fails. With `hangUp` it closes the caller's master descriptor, so the caller must
// replace its copy.
void Answer(int master, int baud, size_t requestCharacters, const std::vector<Piece>& pieces, bool hangUp)
{
    std::string request(requestCharacters, '\0');
    for (size_t got = 0; got < request.size();) {
        const ssize_t n = ::read(master, request.data() + got, request.size() - got);
        if (n <= 0)
            return;
        got += static_cast<size_t>(n);
    }
    const auto characterTime = std::chrono::microseconds(10 * 1000000 / baud);
    const auto leftTheLine = std::chrono::steady_clock::now() + characterTime * requestCharacters;
    for (const Piece& piece : pieces) {
        auto at = leftTheLine + std::chrono::microseconds(piece.afterMicros);
        for (char c : piece.chars) {
            // The time advances before the write because a character is readable only once it has
            // crossed the line completely.
            at += characterTime;
            // Sleeping until absolute times keeps one late wake from delaying all later
            // characters; a time already past returns at once.
            std::this_thread::sleep_until(at);
            if (::write(master, &c, 1) != 1)
                return;
        }
    }
    if (hangUp)
        ::close(master);
}

// The protocol's value reply on the real port, the device's characters
// arriving as they would: on time, a little late, in pieces, after stale
// ones, garbled, never, or the line hanging up. Pauses that must be kept
// stay within one poll, those that must lose the reply last twenty, so that
// a busy machine does not turn one into the other.
TEST_F(PosixPortOnPty, ValueRepliesAsTheirCharactersCome)
{
    const int baud = 2400;
    const int64_t poll = 4000;
    // The length field 007 covers the three characters of the value and the four after it, which
    // makes 14 characters in all.
    const std::string reply = ">01A007077028B";
    struct Case {
        const char* what;
        std::string stale;  // waiting before the request
        std::vector<Piece> pieces;
        bool hangUp;
        const char* value;
    };
    const std::vector<Case> cases = {
        {"on time", "", {{0, reply}}, false, "077"},
        {"the last character a little late",
         "",
         {{0, reply.substr(0, 13)}, {poll / 4, reply.substr(13)}},
         false,
         "077"},
        {"in pieces",
         "",
         {{0, reply.substr(0, 5)}, {poll, reply.substr(5, 4)}, {2 * poll, reply.substr(9)}},
         false,
         "077"},
        {"late, after stale characters", "#>01A00", {{20 * poll, reply}}, false, "077"},
        {"garbled length", "", {{0, ">01A0x91234567"}}, false, ""},
        {"a long pause inside it", "", {{0, reply.substr(0, 9)}, {25 * poll, reply.substr(9)}}, false, ""},
        {"never", "", {}, false, ""},
        {"the line hangs up inside it", "", {{0, reply.substr(0, 9)}}, true, ""},
    };
    for (const Case& c : cases) {
        // A fresh state for each case, so that PortGone from a hang-up does not carry over.
        DriverState s;
        s.Port = &port;
        s.PortHandle = port.OpenPort(1, 128, 128);
        ASSERT_GT(s.PortHandle, 0) << c.what;
        ASSERT_TRUE(port.ConfigurePort(s.PortHandle, baud)) << c.what;
        s.Baud = baud;
        BuildRequest(s, 'G', "1603", "");
        // Written before DiscardInput runs, so that these characters are input from before the
        // request and must not become part of the reply.
        ASSERT_EQ(::write(master, c.stale.data(), c.stale.size()), static_cast<ssize_t>(c.stale.size()));
        // The device must be reading before the request goes out, because its clock starts when it
        // has read the last character. The thread gets its own copies of the arguments.
        std::thread device(Answer, master, baud, static_cast<size_t>(s.RequestLength), c.pieces, c.hangUp);
        DiscardInput(s);
        SendRequest(s);
        // EXPECT rather than ASSERT from here to the join: returning early would destroy a thread
        // that can still be joined, which ends the program.
        EXPECT_STREQ(ReadValue(s), c.value) << c.what;
        EXPECT_EQ(s.PortGone, c.hangUp) << c.what;
        // ReadValue can give up while the device still has characters to send. Joining first keeps
        // those out of the next case and makes sure that a hang-up has closed the master before it
        // is replaced.
        device.join();
        port.ClosePort(s.PortHandle);
        if (c.hangUp) {
            // The device thread closed the old master, so the next case and TearDown need a new
            // one, and the new slave path has to be published again.
            master = OpenPseudoTerminal(slavePath);
            ASSERT_GE(master, 0);
            ::setenv("RMK40_COM2", slavePath.c_str(), 1);
        }
    }
}

TEST_F(PosixPortOnPty, RefusesAPortHeldByAnotherProgram)
{
    // Its flock stops us (TIOCEXCL alone would not stop root, which the tests
    // may run as).
    const int holder = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    // An flock belongs to one opening of the file, not to the process, so this second descriptor
    // shuts the port out just as another program would. Closing it releases the lock.
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(port.PortAvailable(1));
    EXPECT_EQ(port.OpenPort(1, 128, 128), -1);
    ::close(holder);
    EXPECT_TRUE(port.PortAvailable(1));
}

TEST(FrameTrace, EscapesWhatIsNotPrintable)
{
    // The backslash is escaped too, as \x5C, because it introduces the escapes. The carriage
    // return becomes \x0D, and 0xFC must give two digits even where char is signed.
    const std::string bytes = ">01\\\xfc\r";
    EXPECT_EQ(TraceLine(TraceDirection::Sent, bytes.data(), static_cast<int32_t>(bytes.size())),
              "TX >01\\x5C\\xFC\\x0D");
    EXPECT_EQ(TraceLine(TraceDirection::Received, ">011", 4), "RX >011");
}

TEST_F(PosixPortOnPty, TraceRecordsBothDirectionsWithTheirTime)
{
    const TemporaryDirectory dir;
    const std::string tracePath = dir.File("trace");
    WriteBytes(tracePath, "");
    ::setenv("RMK40_TRACE", tracePath.c_str(), 1);
    const int32_t handle = port.OpenPort(1, 128, 128);
    ASSERT_TRUE(port.ConfigurePort(handle, 9600));
    port.PortWrite(handle, ">01Q0040184", 11);
    // Can run on the test's own thread because PortWrite has already returned; it comes back once
    // the answer has been written.
    AnswerAfterTheLine(11, ">011");
    // Waits for all four characters, so that a single read takes the whole answer and the trace
    // gets one RX line.
    ASSERT_EQ(port.WaitForInput(handle, 4, 30000000), 4);
    char reply[4];
    ASSERT_EQ(port.PortRead(handle, reply, 4), 4);
    port.ClosePort(handle);
    ::unsetenv("RMK40_TRACE");
    TraceFrame(TraceDirection::Sent, "x", 1);  // trace off: nothing more is added

    std::istringstream lines(ReadBytes(tracePath));
    std::string sent, received, extra;
    ASSERT_TRUE(std::getline(lines, sent));
    ASSERT_TRUE(std::getline(lines, received));
    EXPECT_FALSE(std::getline(lines, extra));
    // "2026-12-23T20:00:00.123456Z TX ..."
    ASSERT_GT(sent.size(), 28u);
    // The time stamp has a fixed width: ten characters of date, T at index 10, the time with six
    // decimals, and Z at index 26. The direction and the frame follow from index 27.
    EXPECT_EQ(sent[4], '-');
    EXPECT_EQ(sent[10], 'T');
    EXPECT_EQ(sent[26], 'Z');
    EXPECT_EQ(sent.substr(27), " TX >01Q0040184");
    EXPECT_EQ(received.substr(27), " RX >011");
}

TEST_F(PosixPortOnPty, TraceThatCannotBeOpenedLeavesTheExchangeAlone)
{
    ::setenv("RMK40_TRACE", "/nonexistent/dir/trace.txt", 1);
    // The trace path lies in a directory that does not exist, so the trace cannot be created.
    // Opening, configuring and writing must work all the same, and both bytes must reach the far
    // side unchanged.
    const int32_t handle = port.OpenPort(1, 128, 128);
    ASSERT_TRUE(port.ConfigurePort(handle, 9600));
    port.PortWrite(handle, "ab", 2);
    char echoed[2] {};
    size_t got = 0;
    while (got < 2) {
        const ssize_t n = ::read(master, echoed + got, 2 - got);
        ASSERT_GT(n, 0);
        got += static_cast<size_t>(n);
    }
    EXPECT_EQ(std::string(echoed, 2), "ab");
    ::unsetenv("RMK40_TRACE");
    port.ClosePort(handle);
}

}  // namespace
}  // namespace rmk40::test
