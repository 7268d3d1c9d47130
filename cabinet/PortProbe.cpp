#include "cabinet/PortProbe.h"

#include "cabinet/ComPortName.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

namespace rmk40::cabinet {

namespace {

constexpr int kPortCount = 9;  // COM1 .. COM9

// The error of opening and locking the device, 0 when both succeed.
int TryExclusiveOpen(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = 0;
    if (!::isatty(fd))
        error = ENOTTY;
    else if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        error = errno;
    ::close(fd);
    return error;
}

}  // namespace

std::string PortDevicePath(int portIndex)
{
    if (portIndex < 0 || portIndex >= kPortCount)
        return {};
    const std::string variable = "RMK40_COM" + std::to_string(portIndex + 1);
    if (const char* mapped = std::getenv(variable.c_str()); mapped && *mapped)
        return mapped;
    return "/dev/ttyS" + std::to_string(portIndex);
}

PortProbe ProbePort(int portIndex)
{
    PortProbe probe;
    probe.Device = PortDevicePath(portIndex);
    probe.Error = probe.Device.empty() ? ENODEV : TryExclusiveOpen(probe.Device);
    return probe;
}

PortProbe ProbePortByName(const std::string& port)
{
    if (const std::optional<int> index = ComPortIndex(port))
        return ProbePort(*index);
    PortProbe probe;
    probe.Device = port;
    if (!port.empty() && port[0] == '/')
        probe.Error = TryExclusiveOpen(port);
    return probe;
}

bool PortProbe::ExistsDespiteFailure() const
{
    // EIO: a device node without its hardware (a /dev/ttyS* without a UART).
    return Error != 0 && Error != ENOENT && Error != ENXIO && Error != ENODEV && Error != ENOTDIR && Error != EIO;
}

std::string PortProbe::Reason() const
{
    if (Opens() || Device.empty())
        return {};
    const std::string reason = Device + ": " + std::strerror(Error);
    const std::string hint = PortFailureHint(Error);
    return hint.empty() ? reason : reason + " \u2014 " + hint;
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

}  // namespace rmk40::cabinet
