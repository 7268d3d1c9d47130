#pragma once
// The alarm sources of a cabinet: one entry per position of the alarm status
// text, with the names each front end knows it by, its settings keys and its
// rows in the dialogs. The rows live in AlarmSources.def, which the
// window-design generators read as well.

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
    std::string_view ReactionKey;      // key in section "RMK40 Reaktionen"
    std::string_view SwitchKey;        // key in section "RMK40 Rea_Enable"
    std::string_view NameCacheKey;     // name-cache entry; empty: the caption is fixed
    std::string_view DefaultName;      // design caption, Windows-1252
    int ReactionRow;                   // row of the alarm-reactions dialog and the settings file; -1 none
    std::string_view ReactionLabel;    // the row's label in the alarm-reactions dialog
    std::string_view ReactionCaption;  // its design caption, Windows-1252
    std::string_view ReactionEdit;     // program edit
    std::string_view ReactionBrowse;   // "..." button
    std::string_view ReactionSwitch;   // check box
    std::string_view ChooserTitle;     // file chooser's title, Windows-1252; empty: the cached name
    int NameSlot;                      // name-cache entry and order of the dialogs' name reads; -1 none
    std::string_view NameEdit;         // edit in the input-names dialog
    int BoardNameOrder;                // order of the main window's name reads; -1 none
    bool UnusedInDesign;               // the designs show the input as not in use

    // Whether the polling cycle evaluates the position at all.
    constexpr bool Evaluated() const { return Kind != AlarmSourceKind::NotEvaluated; }
    // Whether the caption is the input name stored on the device.
    constexpr bool NamedByDevice() const { return !NameCacheKey.empty(); }
};

#define RMK40_ALARM_SOURCE(position, kind, number, machine, led, caption, x, y, reaction, enable, cache, name, row,    \
                           label, rowCaption, edit, browse, check, title, slot, nameEdit, boardOrder, unused)          \
    AlarmSource {position,   AlarmSourceKind::kind,                                                                    \
                 number,     machine,                                                                                  \
                 led,        caption,                                                                                  \
                 x,          y,                                                                                        \
                 reaction,   enable,                                                                                   \
                 cache,      name,                                                                                     \
                 row,        label,                                                                                    \
                 rowCaption, edit,                                                                                     \
                 browse,     check,                                                                                    \
                 title,      slot,                                                                                     \
                 nameEdit,   boardOrder,                                                                               \
                 unused != 0},

// Indexed by position.
inline constexpr std::array<AlarmSource, AlarmSourceCount> AlarmSources = {{
#include "cabinet/AlarmSources.def"
}};

#undef RMK40_ALARM_SOURCE

inline constexpr std::size_t EvaluatedSourceCount = 13;
inline constexpr std::size_t ReactionRowCount = 13;  // rows of the alarm-reactions dialog
inline constexpr std::size_t NameSlotCount = 10;     // sources named by the device

// The sources of the alarm-reactions rows, top to bottom: also the order of
// their keys in the settings file.
const std::array<const AlarmSource*, ReactionRowCount>& ReactionRowSources();
// The sources named by the device by name slot: the order in which the
// input-names and the alarm-reactions dialogs go through the names.
const std::array<const AlarmSource*, NameSlotCount>& NameSlotSources();
// The same sources in the order the main window reads their names.
const std::array<const AlarmSource*, NameSlotCount>& BoardNameReadOrder();

// The evaluated sources in the polling cycle's order (ascending position).
const std::array<const AlarmSource*, EvaluatedSourceCount>& EvaluatedSources();

// The source of a status position, or nullptr outside 0..14.
const AlarmSource* SourceAt(int position);
const AlarmSource* SourceNamed(std::string_view machineName);
const AlarmSource& SourceOf(AlarmSourceKind kind, int number = 0);

}  // namespace rmk40
