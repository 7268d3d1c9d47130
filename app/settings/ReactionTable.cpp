/*
 * Presents the parallel reaction arrays of the settings record as rows that refer to it.
 * ReactionTable walks the rows by index, ReactionOf starts from a source; both give the same row
 * only while a source's ReactionRow equals its index in ReactionRowSources().
 */
#include "app/settings/ReactionTable.h"

#include <stdexcept>
#include <utility>

#include "app/settings/TextBuffer.h"

namespace rmk40 {
namespace {

template <typename Row, typename Settings, std::size_t... Index>
std::array<Row, ReactionRowCount> MakeRows(Settings& settings, std::index_sequence<Index...>) noexcept
{
    // Expands to one Row per index, built in place because a row holds a reference and so cannot
    // be default-constructed and assigned later.
    return {Row {settings.ReactionPrograms[Index], settings.ReactionSwitches[Index],
                 ReactionRowSources()[Index]->Position}...};
}

std::size_t RowIndexOf(const AlarmSource& source)
{
    // The check comes before the cast, which would turn -1 into a huge index.
    if (source.ReactionRow < 0)
        throw std::out_of_range("the alarm source has no reaction row");
    return static_cast<std::size_t>(source.ReactionRow);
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

ReactionRow ReactionOf(MonitorSettings& settings, const AlarmSource& source)
{
    const std::size_t row = RowIndexOf(source);
    return {settings.ReactionPrograms[row], settings.ReactionSwitches[row], source.Position};
}

ConstReactionRow ReactionOf(const MonitorSettings& settings, const AlarmSource& source)
{
    const std::size_t row = RowIndexOf(source);
    return {settings.ReactionPrograms[row], settings.ReactionSwitches[row], source.Position};
}

std::string_view ReactionProgramDefault(const AlarmSource& source) noexcept
{
    return source.Kind == AlarmSourceKind::Temperature ? ReactionProgramNotice : std::string_view();
}

}  // namespace rmk40
