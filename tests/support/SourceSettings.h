#pragma once
// The settings of one alarm source, for tests that set up or check a single
// reaction row or name-cache entry: Switch(s, Kind::Phase, 3) = true.

#include "app/settings/MonitorSettings.h"
#include "app/settings/NameCache.h"
#include "app/settings/ReactionTable.h"
#include "app/settings/TextBuffer.h"
#include "cabinet/AlarmSources.h"

#include <span>

namespace rmk40::test {

using Kind = AlarmSourceKind;

inline bool& Switch(MonitorSettings& settings, Kind kind, int number = 0)
{
    return ReactionOf(settings, SourceOf(kind, number)).Enabled;
}

inline std::span<char, ReactionProgramSize> Program(MonitorSettings& settings, Kind kind, int number = 0)
{
    return ReactionOf(settings, SourceOf(kind, number)).Program;
}

inline std::span<char, InputNameSize> CachedName(MonitorSettings& settings, Kind kind, int number)
{
    return *NameCacheEntry(settings, SourceOf(kind, number));
}

}  // namespace rmk40::test
