#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "app/settings/MonitorSettings.h"
#include "cabinet/AlarmSources.h"

namespace rmk40 {

// The temperature row's program text when the settings file has none: a
// notice to the operator, shown in the dialog and written back as such if the
// operator saves, but no command line to start.
inline constexpr std::string_view ReactionProgramNotice = "INI-File not found !";

// One row seen through the settings record: its program buffer (fill it with
// CopyText), its switch and the status position of its alarm source. The
// rows' order, their sources and their settings keys are AlarmSources.def's
// (ReactionRowSources).
struct ReactionRow {
    std::span<char, ReactionProgramSize> Program;
    bool& Enabled;
    int StatusPosition;

    std::string_view ProgramText() const noexcept;
};

struct ConstReactionRow {
    std::span<const char, ReactionProgramSize> Program;
    const bool& Enabled;
    int StatusPosition;

    std::string_view ProgramText() const noexcept;
};

// The thirteen rows of settings, in table order. The views refer to settings
// and stay valid as long as it lives.
std::array<ReactionRow, ReactionRowCount> ReactionTable(MonitorSettings& settings) noexcept;
std::array<ConstReactionRow, ReactionRowCount> ReactionTable(const MonitorSettings& settings) noexcept;

// The row of source, which must have one (ReactionRow >= 0).
ReactionRow ReactionOf(MonitorSettings& settings, const AlarmSource& source);
ConstReactionRow ReactionOf(const MonitorSettings& settings, const AlarmSource& source);

// The program text a missing key gives: the notice for the temperature row,
// empty for the others.
std::string_view ReactionProgramDefault(const AlarmSource& source) noexcept;

}  // namespace rmk40
