#include "tools/ctl/IsoTime.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace rmk40::ctl {

std::string IsoTime(std::chrono::system_clock::time_point when)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local {};
#ifdef _WIN32
    ::localtime_s(&local, &seconds);
    // Windows' tm has no offset of its own: the local time read as UTC.
    std::tm asUtc = local;
    const long offsetSeconds = static_cast<long>(::_mkgmtime(&asUtc) - seconds);
#else
    ::localtime_r(&seconds, &local);
    const long offsetSeconds = local.tm_gmtoff;
#endif
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    // Offsets stay within a day; the clamp keeps the text to its width.
    const int offsetMinutes = static_cast<int>(std::clamp<long>(offsetSeconds / 60, -24 * 60 + 1, 24 * 60 - 1));
    const int magnitude = std::abs(offsetMinutes);
    char offset[16];
    std::snprintf(offset, sizeof offset, "%c%02d:%02d", offsetMinutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return std::string(date) + offset;
}

}  // namespace rmk40::ctl
