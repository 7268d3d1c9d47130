#include "driver/PosixPort.h"

#include "driver/FrameTrace.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace rmk40 {

namespace {

constexpr int32_t kPortCount = 9;  // COM1 .. COM9

speed_t SpeedConstant(int32_t baud)
{
    switch (baud) {
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    default: return B0;
    }
}

// USB adapters otherwise hold received characters back for several
// milliseconds; devices without such a mode (a pty) refuse, which is fine.
void RequestLowLatency(int fd)
{
    serial_struct serial {};
    if (::ioctl(fd, TIOCGSERIAL, &serial) == 0) {
        serial.flags |= ASYNC_LOW_LATENCY;
        ::ioctl(fd, TIOCSSERIAL, &serial);
    }
}

void HoldModemLinesInactive(int fd)
{
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd, TIOCMBIC, &lines);
}

bool HungUp(int error)
{
    return error == EIO || error == ENXIO || error == ENODEV || error == EBADF;
}

// A read of nothing is either no input or the end of a hung-up line.
bool HasHungUp(int fd)
{
    pollfd port {fd, POLLIN, 0};
    return ::poll(&port, 1, 0) > 0 && (port.revents & (POLLHUP | POLLERR | POLLNVAL));
}

timespec Timespec(int64_t micros)
{
    return {static_cast<time_t>(micros / 1000000), static_cast<long>(micros % 1000000) * 1000L};
}

}  // namespace

// Opens the device for reading and writing with exclusive access, or gives -1
// and keeps the reason. flock keeps out every other opener (TIOCEXCL alone
// does not stop root), and a descriptor above 2 keeps 0 free as "no port".
int PosixPort::OpenExclusive(const std::string& path)
{
    auto failed = [&](int error, int fd) {
        if (fd >= 0)
            ::close(fd);
        lastOpenError_ = error;
        lastOpenFailure_ = DescribePortFailure(path, error);
        return -1;
    };
    if (path.empty())
        return failed(ENODEV, -1);
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failed(errno, -1);
    if (fd <= 2) {
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
        const int error = errno;
        ::close(fd);
        if (moved < 0)
            return failed(error, -1);
        fd = moved;
    }
    if (!::isatty(fd))
        return failed(ENOTTY, fd);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return failed(errno, fd);
    ::ioctl(fd, TIOCEXCL);
    lastOpenError_ = 0;
    lastOpenFailure_.clear();
    return fd;
}

std::string PortFailureHint(int error)
{
    switch (error) {
    case EACCES:
    case EPERM: return "is the user in the dialout group?";
    case EBUSY:
    case EWOULDBLOCK: return "held by another program";
    case ENOENT:
    case ENXIO:
    case ENODEV: return "is the adapter plugged in, and RMK40_COMn set to its device?";
    case ENOTTY: return "not a serial device";
    default: return {};
    }
}

std::string PortDevicePath(int32_t portIndex)
{
    if (portIndex < 0 || portIndex >= kPortCount)
        return {};
    char variable[] = "RMK40_COM1";
    variable[sizeof variable - 2] = static_cast<char>('1' + portIndex);
    if (const char* mapped = std::getenv(variable); mapped && *mapped)
        return mapped;
    char fallback[] = "/dev/ttyS0";
    fallback[sizeof fallback - 2] = static_cast<char>('0' + portIndex);
    return fallback;
}

bool PosixPort::PortAvailable(int32_t portIndex)
{
    return PathAvailable(PortDevicePath(portIndex));
}

bool PosixPort::PathAvailable(const std::string& path)
{
    const int fd = OpenExclusive(path);
    if (fd < 0)
        return false;
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
    return true;
}

int32_t PosixPort::OpenPort(int32_t portIndex, int32_t, int32_t)
{
    return OpenPath(PortDevicePath(portIndex));
}

int32_t PosixPort::OpenPath(const std::string& path)
{
    const int fd = OpenExclusive(path);
    if (fd < 0)
        return -1;
    RequestLowLatency(fd);
    HoldModemLinesInactive(fd);
    aheadLength_ = 0;
    sensedAhead_ = 0;
    return fd;
}

bool PosixPort::ConfigurePort(int32_t handle, int32_t baud)
{
    const speed_t speed = SpeedConstant(baud);
    termios tio {};
    if (handle <= 0 || speed == B0 || ::tcgetattr(handle, &tio) != 0)
        return false;
    ::cfmakeraw(&tio);
    tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | ISTRIP);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    // Reads never block (O_NONBLOCK); VMIN 1 lets one of nothing say EAGAIN
    // rather than 0, which is then left to mean a hung-up line.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0)
        return false;
    if (::tcsetattr(handle, TCSANOW, &tio) != 0)
        return false;
    HoldModemLinesInactive(handle);
    baud_ = baud;
    aheadLength_ = 0;
    sensedAhead_ = 0;
    return true;
}

void PosixPort::PortWrite(int32_t handle, const char* chars, int32_t count)
{
    TraceFrame(TraceDirection::Sent, chars, count);
    // What came before is stale, and so is what comes before the request has
    // left the line; what comes next is the answer, with a pace of its own.
    aheadLength_ = 0;
    sensedAhead_ = 0;
    replyCount_ = 0;
    staleUntil_ = NowMicros() + LineMicros(count);
    // Non-blocking: what the driver cannot take now is lost, like a write
    // whose outcome nobody waits for.
    while (count > 0) {
        const ssize_t written = ::write(handle, chars, static_cast<size_t>(count));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        chars += written;
        count -= static_cast<int32_t>(written);
    }
}

// Characters counted are read at once into the port's own buffer, so that
// counting them and taking them is one system call, not two.
int32_t PosixPort::ReadAhead(int32_t handle)
{
    const int32_t sensed = sensedAhead_;
    sensedAhead_ = 0;
    const auto room = static_cast<size_t>(kAheadCapacity - aheadLength_);
    if (room == 0)
        return aheadLength_;
    ssize_t got;
    do {
        got = ::read(handle, ahead_ + aheadLength_, room);
    } while (got < 0 && errno == EINTR);
    // VMIN 1 makes a read of nothing fail with EAGAIN; 0 is a hung-up line.
    if ((got < 0 && HungUp(errno)) || (got == 0 && HasHungUp(handle)))
        return kPortGone;
    if (got > 0) {
        TraceFrame(TraceDirection::Received, ahead_ + aheadLength_, static_cast<int32_t>(got));
        if (NowMicros() < staleUntil_)
            return aheadLength_;
        aheadLength_ += static_cast<int32_t>(got);
        const bool first = replyCount_ == 0;
        replyCount_ += static_cast<int32_t>(got) - sensed;
        if (first)  // when these came is not known: at the latest now
            PaceFromNow();
    }
    return aheadLength_;
}

int32_t PosixPort::PortRead(int32_t handle, char* buffer, int32_t count)
{
    if (count <= 0)
        return 0;
    if ((aheadLength_ == 0 || (sensedAhead_ > 0 && aheadLength_ < count)) && ReadAhead(handle) == kPortGone)
        return kPortGone;
    const int32_t taken = std::min(count, aheadLength_);
    std::memcpy(buffer, ahead_, static_cast<size_t>(taken));
    std::memmove(ahead_, ahead_ + taken, static_cast<size_t>(aheadLength_ - taken));
    aheadLength_ -= taken;
    return taken;
}

int64_t PosixPort::LineMicros(int32_t characters) const
{
    return int64_t {characters} * 10 * 1000000 / baud_;
}

int32_t PosixPort::BytesWaiting(int32_t handle)
{
    return ReadAhead(handle);
}

// Sleeps on the descriptor until a character comes (the terminal makes it
// readable with one) or the time is up: 1 once one is there, 0 when the time
// was up first, or kPortGone. The first character of a reply starts its pace.
int32_t PosixPort::AwaitCharacter(int32_t handle, int64_t timeoutMicros)
{
    const int64_t deadline = NowMicros() + timeoutMicros;
    for (;;) {
        pollfd port {handle, POLLIN, 0};
        const timespec timeout = Timespec(std::max<int64_t>(deadline - NowMicros(), 0));
        const int ready = ::ppoll(&port, 1, &timeout, nullptr);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready > 0 && (port.revents & (POLLHUP | POLLERR | POLLNVAL)))
            return kPortGone;
        if (ready <= 0)
            return 0;
        if (NowMicros() >= staleUntil_)
            break;
        // Stale: taken and thrown away, then the wait goes on.
        if (ReadAhead(handle) == kPortGone)
            return kPortGone;
    }
    sensedAhead_ = 1;  // read with the characters that follow it
    if (replyCount_ == 0)
        replyStart_ = NowMicros();
    replyCount_ += 1;
    return 1;
}

// When the character that makes `count` of the reply can be there, one
// character time after the one before from the first one on.
int64_t PosixPort::DueMicros(int32_t count) const
{
    return replyStart_ + LineMicros(count - 1);
}

// A reply that fell behind its pace (the far end paused, or its first
// characters were seen late) is paced from now on as if its last character
// came just now, so that no sleep ends before its next characters can be
// there.
void PosixPort::PaceFromNow()
{
    replyStart_ = NowMicros() - LineMicros(replyCount_ - 1);
}

// The first character of a reply, and the last one a wait still needs, are
// awaited on the descriptor: the wake comes as the character arrives. The
// characters in between are slept for until the line can have brought them,
// counted from the reply's first character, and then read at once: a thread
// asleep on the descriptor would be woken for every one of them. A character
// a little late costs the wait for it, not a further character time.
int32_t PosixPort::WaitForInput(int32_t handle, int32_t wanted, int32_t timeoutMicros)
{
    if (aheadLength_ + sensedAhead_ >= wanted)
        return aheadLength_ + sensedAhead_;
    const int64_t deadline = NowMicros() + timeoutMicros;
    for (;;) {
        const int32_t missing = wanted - aheadLength_ - sensedAhead_;
        if (replyCount_ == 0 || (missing == 1 && sensedAhead_ == 0)) {
            if (AwaitCharacter(handle, deadline - NowMicros()) == kPortGone) {
                // Characters that came before a hang-up still count.
                const int32_t last = BytesWaiting(handle);
                return last >= wanted ? last : kPortGone;
            }
            if (aheadLength_ + sensedAhead_ >= wanted || NowMicros() >= deadline)
                return aheadLength_ + sensedAhead_;
            continue;
        }
        SleepUntil(std::min(deadline, DueMicros(replyCount_ + missing)));
        const int32_t waiting = BytesWaiting(handle);
        if (waiting == kPortGone || waiting >= wanted || NowMicros() >= deadline)
            return waiting;
        if (waiting < wanted - 1)
            PaceFromNow();
    }
}

void PosixPort::SleepUntil(int64_t micros)
{
    if (micros <= NowMicros())
        return;
    const timespec until = Timespec(micros);
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

void PosixPort::ClosePort(int32_t handle)
{
    if (handle <= 0)
        return;
    aheadLength_ = 0;
    sensedAhead_ = 0;
    // VMIN back to 0, the line as the terminal has it, for whoever opens it next.
    termios tio {};
    if (::tcgetattr(handle, &tio) == 0 && tio.c_cc[VMIN] != 0) {
        tio.c_cc[VMIN] = 0;
        ::tcsetattr(handle, TCSANOW, &tio);
    }
    ::ioctl(handle, TIOCNXCL);
    ::close(handle);
}

void PosixPort::Pause(int32_t microseconds)
{
    if (microseconds <= 0) {
        ::sched_yield();
        return;
    }
    timespec pause {microseconds / 1000000, (microseconds % 1000000) * 1000L};
    while (::clock_nanosleep(CLOCK_MONOTONIC, 0, &pause, &pause) == EINTR) {
    }
}

}  // namespace rmk40
