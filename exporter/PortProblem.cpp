#include "exporter/PortProblem.h"

#include "driver/PosixPort.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace rmk40::exporter {

std::string PortProblem(int portIndex)
{
    const std::string path = PortDevicePath(portIndex);
    if (path.empty())
        return "no such port";
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    std::string problem;
    if (!::isatty(fd))
        problem = "not a serial port";
    else if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        problem = "in use by another program";
    ::close(fd);
    return problem;
}

}  // namespace rmk40::exporter
