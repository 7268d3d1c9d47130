#include "driver/PortFailure.h"

#include <cerrno>
#include <cstring>

namespace rmk40 {

namespace {

// The texts of the library are UTF-8 on Linux and the ANSI code page's on
// Windows, where plain ASCII reads right in every one of them.
#ifdef _WIN32
constexpr char kHintSeparator[] = " - ";
#else
constexpr char kHintSeparator[] = " \u2014 ";
#endif

}  // namespace

std::string DescribePortFailure(const std::string& path, int error)
{
    if (path.empty())
        return {};
    return path + ": " + std::strerror(error);
}

std::string PortFailureWithHint(const std::string& reason, int error)
{
    const std::string hint = PortFailureHint(error);
    return hint.empty() ? reason : reason + kHintSeparator + hint;
}

bool PortExistsDespite(int error)
{
    switch (error) {
    case 0:
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case ENOTDIR:
    case EIO:           // a device node without its hardware (a /dev/ttyS* without a UART)
    case ECONNREFUSED:  // a device server that is not there, or not serving that port
    case EHOSTUNREACH:
    case ENETUNREACH:
    case ETIMEDOUT: return false;
    default: return true;
    }
}

}  // namespace rmk40
