/*
 * Finds a source's fixed-size name entry in the settings record: a negative slot gives nothing,
 * and a slot of zero or more must lie within Names. The span views the record, so settings must
 * outlive it.
 */
#include "app/settings/NameCache.h"

namespace rmk40 {

std::optional<std::span<char, InputNameSize>> NameCacheEntry(MonitorSettings& settings,
                                                             const AlarmSource& source) noexcept
{
    if (source.NameSlot < 0)
        return std::nullopt;
    return settings.Names[static_cast<std::size_t>(source.NameSlot)];
}

std::optional<std::span<const char, InputNameSize>> NameCacheEntry(const MonitorSettings& settings,
                                                                   const AlarmSource& source) noexcept
{
    if (source.NameSlot < 0)
        return std::nullopt;
    return settings.Names[static_cast<std::size_t>(source.NameSlot)];
}

}  // namespace rmk40
