#include "app/settings/NameCache.h"

#include <array>
#include <string_view>

namespace rmk40 {
namespace {

struct CacheKey {
    std::string_view Key;  // the source's NameCacheKey
    CachedName Field;
};

constexpr std::array<CacheKey, 10> CacheKeys = {{
    {"NameP1", &MonitorSettings::NameP1},
    {"NameP2", &MonitorSettings::NameP2},
    {"NameP3", &MonitorSettings::NameP3},
    {"NameD1", &MonitorSettings::NameD1},
    {"NameD2", &MonitorSettings::NameD2},
    {"NameD3", &MonitorSettings::NameD3},
    {"NameMain1", &MonitorSettings::NameMain1},
    {"NameBat1", &MonitorSettings::NameBat1},
    {"NameMain2", &MonitorSettings::NameMain2},
    {"NameBat2", &MonitorSettings::NameBat2},
}};

}  // namespace

CachedName NameCacheEntry(const AlarmSource& source) noexcept
{
    for (const CacheKey& key : CacheKeys)
        if (key.Key == source.NameCacheKey)
            return key.Field;
    return nullptr;
}

}  // namespace rmk40
