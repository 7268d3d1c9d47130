#pragma once
// The name cache: the input names the alarm table shows in demonstration
// mode, one entry for each alarm source named by the device, at the source's
// name slot.

#include <optional>
#include <span>

#include "app/settings/MonitorSettings.h"
#include "cabinet/AlarmSources.h"

namespace rmk40 {

// The source's entry (fill it with CopyText), or nothing for a source with a
// fixed caption.
std::optional<std::span<char, InputNameSize>> NameCacheEntry(MonitorSettings& settings,
                                                             const AlarmSource& source) noexcept;
std::optional<std::span<const char, InputNameSize>> NameCacheEntry(const MonitorSettings& settings,
                                                                   const AlarmSource& source) noexcept;

}  // namespace rmk40
