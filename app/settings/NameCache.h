#pragma once
// The name cache: the input names the alarm table shows in demonstration
// mode, one entry for each alarm source named by the device.

#include "app/settings/MonitorSettings.h"
#include "cabinet/AlarmSources.h"

namespace rmk40 {

using CachedName = char (MonitorSettings::*)[InputNameSize];

// The source's entry, or nullptr for a source with a fixed caption.
CachedName NameCacheEntry(const AlarmSource& source) noexcept;

}  // namespace rmk40
