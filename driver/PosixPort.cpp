#include "driver/PosixPort.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <linux/serial.h>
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

// Opens the device for reading and writing with exclusive access, or gives -1.
// flock keeps out every other opener (TIOCEXCL alone does not stop root), and
// a descriptor above 2 keeps 0 free as "no port".
int OpenExclusive(int32_t portIndex)
{
    const std::string path = PortDevicePath(portIndex);
    if (path.empty())
        return -1;
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (fd <= 2) {
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
        ::close(fd);
        if (moved < 0)
            return -1;
        fd = moved;
    }
    if (!::isatty(fd) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    ::ioctl(fd, TIOCEXCL);
    return fd;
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

}  // namespace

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
    const int fd = OpenExclusive(portIndex);
    if (fd < 0)
        return false;
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
    return true;
}

int32_t PosixPort::OpenPort(int32_t portIndex, int32_t, int32_t)
{
    const int fd = OpenExclusive(portIndex);
    if (fd < 0)
        return -1;
    RequestLowLatency(fd);
    HoldModemLinesInactive(fd);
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
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0)
        return false;
    if (::tcsetattr(handle, TCSANOW, &tio) != 0)
        return false;
    HoldModemLinesInactive(handle);
    return true;
}

void PosixPort::PortWrite(int32_t handle, const char* chars, int32_t count)
{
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

int32_t PosixPort::PortRead(int32_t handle, char* buffer, int32_t count)
{
    if (count <= 0)
        return 0;
    ssize_t got;
    do {
        got = ::read(handle, buffer, static_cast<size_t>(count));
    } while (got < 0 && errno == EINTR);
    return got > 0 ? static_cast<int32_t>(got) : 0;
}

int32_t PosixPort::BytesWaiting(int32_t handle)
{
    int waiting = 0;
    if (::ioctl(handle, FIONREAD, &waiting) != 0)
        return 0;
    return waiting;
}

void PosixPort::ClosePort(int32_t handle)
{
    if (handle <= 0)
        return;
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
