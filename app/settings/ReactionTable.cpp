#include "app/settings/ReactionTable.h"

#include <utility>

#include "app/settings/TextBuffer.h"

namespace rmk40 {
namespace {

template <typename Row, typename Settings, std::size_t... Index>
std::array<Row, ReactionRowCount> MakeRows(Settings& settings, std::index_sequence<Index...>) noexcept
{
    return {Row {settings.*(ReactionRowDefinitions[Index].Program), settings.*(ReactionRowDefinitions[Index].Enabled),
                 ReactionRowDefinitions[Index].StatusPosition}...};
}

}  // namespace

std::string_view ReactionRow::ProgramText() const noexcept
{
    return TextOf(Program);
}

std::string_view ConstReactionRow::ProgramText() const noexcept
{
    return TextOf(Program);
}

std::array<ReactionRow, ReactionRowCount> ReactionTable(MonitorSettings& settings) noexcept
{
    return MakeRows<ReactionRow>(settings, std::make_index_sequence<ReactionRowCount> {});
}

std::array<ConstReactionRow, ReactionRowCount> ReactionTable(const MonitorSettings& settings) noexcept
{
    return MakeRows<ConstReactionRow>(settings, std::make_index_sequence<ReactionRowCount> {});
}

}  // namespace rmk40
