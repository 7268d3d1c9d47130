// Reading timestamps in local time with the zone's offset.

#include "tools/ctl/IsoTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace rmk40::ctl {
namespace {

// Sets TZ for the test and restores it.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone)
    {
        // The text is copied because the setenv below may invalidate the pointer from getenv.
        if (const char* old = std::getenv("TZ"))
            previous_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ZoneScope()
    {
        // A TZ that was not set has to be removed again; an empty TZ would mean UTC instead of the
        // system's zone.
        if (previous_)
            ::setenv("TZ", previous_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> previous_;
};

TEST(IsoTime, LocalTimeWithItsOffset)
{
    std::tm noon {};
    // tm counts years from 1900 and months from 0, so 11 is December.
    noon.tm_year = 2026 - 1900;
    noon.tm_mon = 11;
    noon.tm_mday = 23;
    noon.tm_hour = 12;
    // timegm reads the fields as UTC whatever TZ says. The 999 ms must be cut off, as rounding
    // would give 12:00:01.
    const auto when = std::chrono::system_clock::from_time_t(::timegm(&noon)) + std::chrono::milliseconds(999);
    struct Case {
        const char* zone;
        const char* iso;
    };
    // POSIX zone texts count hours west of UTC, so CET-1 is +01:00. With +13:45, noon UTC becomes
    // 01:45 on the next day.
    for (const Case& c :
         {Case {"UTC0", "2026-12-23T12:00:00+00:00"}, Case {"CET-1", "2026-12-23T13:00:00+01:00"},
          Case {"<-0330>3:30", "2026-12-23T08:30:00-03:30"}, Case {"<+1345>-13:45", "2026-12-24T01:45:00+13:45"}}) {
        const ZoneScope zone(c.zone);
        EXPECT_EQ(IsoTime(when), c.iso) << c.zone;
    }
}

}  // namespace
}  // namespace rmk40::ctl
