#pragma once
// The alarm sources of a cabinet: one entry per position of the alarm status
// text, with the names each front end knows it by. The rows live in
// AlarmSources.def, which the window-design generator reads as well.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace rmk40 {

inline constexpr int AlarmSourceCount = 15;  // positions of the AlarmStatusString

enum class AlarmSourceKind {
    Humidity,
    Temperature,
    Phase,
    UpsBattery,
    UpsMains,
    NotEvaluated,  // positions 9 and 10: no meaning
    DigitalInput,
    Security,
};

struct AlarmSource {
    int Position;  // character of the alarm status text
    AlarmSourceKind Kind;
    int Number;                    // phase, UPS or digital input 1..3; 0 for the others
    std::string_view MachineName;  // for exports and scripts: "phase1", "ups1_mains", ...
    std::string_view Led;          // LED in the main window's alarm table
    std::string_view Caption;      // caption label beside the LED
    int BoardX;                    // LED position in the alarm table
    int BoardY;
    std::string_view ReactionKey;   // key in section "RMK40 Reaktionen"
    std::string_view SwitchKey;     // key in section "RMK40 Rea_Enable"
    std::string_view NameCacheKey;  // name-cache entry; empty: the caption is fixed
    std::string_view DefaultName;   // design caption, Windows-1252

    // Whether the polling cycle evaluates the position at all.
    constexpr bool Evaluated() const { return Kind != AlarmSourceKind::NotEvaluated; }
    // Whether the caption is the input name stored on the device.
    constexpr bool NamedByDevice() const { return !NameCacheKey.empty(); }
};

#define RMK40_ALARM_SOURCE(position, kind, number, machine, led, caption, x, y, reaction, enable, cache, name)         \
    AlarmSource {position, AlarmSourceKind::kind, number, machine, led, caption, x, y, reaction, enable, cache, name},

// Indexed by position.
inline constexpr std::array<AlarmSource, AlarmSourceCount> AlarmSources = {{
#include "cabinet/AlarmSources.def"
}};

#undef RMK40_ALARM_SOURCE

inline constexpr std::size_t EvaluatedSourceCount = 13;

// The evaluated sources in the polling cycle's order (ascending position).
const std::array<const AlarmSource*, EvaluatedSourceCount>& EvaluatedSources();

// The source of a status position, or nullptr outside 0..14.
const AlarmSource* SourceAt(int position);
const AlarmSource* SourceNamed(std::string_view machineName);
const AlarmSource& SourceOf(AlarmSourceKind kind, int number = 0);

}  // namespace rmk40
