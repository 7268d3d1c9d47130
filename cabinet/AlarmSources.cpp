/*
 * Checks the alarm source table at compile time and answers lookups in it by position, name, kind
 * and number, or one of several rankings. The checks carry the lookups: because they hold, a
 * position can serve directly as an index and the ranked lists have no gaps. Those lists hold
 * pointers into the table, not copies, and are built once, on the first call.
 */
#include "cabinet/AlarmSources.h"

#include <stdexcept>

namespace rmk40 {

static_assert(
    [] {
        for (int position = 0; position < AlarmSourceCount; ++position)
            if (AlarmSources[static_cast<std::size_t>(position)].Position != position)
                return false;
        return true;
    }(),
    "AlarmSources.def lists the positions in order");

// EvaluatedSources() sizes its array by this constant: a count too high would leave null pointers
// at its end, one too low would make at() throw.
static_assert([] {
    std::size_t evaluated = 0;
    for (const AlarmSource& source : AlarmSources)
        evaluated += source.Evaluated() ? 1 : 0;
    return evaluated == EvaluatedSourceCount;
}());

namespace {

// Every source with an index in 0..N-1 in the member that ranks it, placed at
// that index; each index is taken once.
template <std::size_t N>
constexpr bool RanksAreAPermutation(int AlarmSource::*rank)
{
    // Counts how often each index occurs; -1 marks a source without a rank and is not counted.
    // With N = 3, the ranks 0, 2, 2 give the counts 1, 0, 2 and fail, as 1 is missing and 2 is
    // taken twice.
    std::array<int, N> seen {};
    for (const AlarmSource& source : AlarmSources) {
        const int index = source.*rank;
        if (index < -1 || index >= static_cast<int>(N))
            return false;
        if (index >= 0)
            ++seen[static_cast<std::size_t>(index)];
    }
    for (const int count : seen)
        if (count != 1)
            return false;
    return true;
}

static_assert(RanksAreAPermutation<ReactionRowCount>(&AlarmSource::ReactionRow),
              "AlarmSources.def gives every reaction row once");
static_assert(RanksAreAPermutation<NameSlotCount>(&AlarmSource::NameSlot),
              "AlarmSources.def gives every name slot once");
static_assert(RanksAreAPermutation<NameSlotCount>(&AlarmSource::BoardNameOrder),
              "AlarmSources.def gives every place of the main window's name reads once");
static_assert(
    [] {
        for (const AlarmSource& source : AlarmSources)
            if ((source.NameSlot >= 0) != source.NamedByDevice())
                return false;
        return true;
    }(),
    "a source has a name slot exactly when the device names it");

// Inverts a rank member: the source whose rank is 4 lands at list[4], wherever it stands in the
// table. No entry stays null, since RanksAreAPermutation holds for each member passed in here.
template <std::size_t N>
std::array<const AlarmSource*, N> Ranked(int AlarmSource::*rank)
{
    std::array<const AlarmSource*, N> list {};
    for (const AlarmSource& source : AlarmSources)
        if (source.*rank >= 0)
            list.at(static_cast<std::size_t>(source.*rank)) = &source;
    return list;
}

}  // namespace

const std::array<const AlarmSource*, ReactionRowCount>& ReactionRowSources()
{
    static const auto sources = Ranked<ReactionRowCount>(&AlarmSource::ReactionRow);
    return sources;
}

const std::array<const AlarmSource*, NameSlotCount>& NameSlotSources()
{
    static const auto sources = Ranked<NameSlotCount>(&AlarmSource::NameSlot);
    return sources;
}

const std::array<const AlarmSource*, NameSlotCount>& BoardNameReadOrder()
{
    static const auto sources = Ranked<NameSlotCount>(&AlarmSource::BoardNameOrder);
    return sources;
}

const std::array<const AlarmSource*, EvaluatedSourceCount>& EvaluatedSources()
{
    // Evaluated sources have no rank of their own here; they keep the order of the table.
    static const auto sources = [] {
        std::array<const AlarmSource*, EvaluatedSourceCount> list {};
        std::size_t next = 0;
        for (const AlarmSource& source : AlarmSources)
            if (source.Evaluated())
                list.at(next++) = &source;
        return list;
    }();
    return sources;
}

const AlarmSource* SourceAt(int position)
{
    // Checked before the cast, which would turn a negative position into a huge index.
    if (position < 0 || position >= AlarmSourceCount)
        return nullptr;
    return &AlarmSources[static_cast<std::size_t>(position)];
}

const AlarmSource* SourceNamed(std::string_view machineName)
{
    for (const AlarmSource& source : AlarmSources)
        if (source.MachineName == machineName)
            return &source;
    return nullptr;
}

const AlarmSource& SourceOf(AlarmSourceKind kind, int number)
{
    for (const AlarmSource& source : AlarmSources)
        if (source.Kind == kind && source.Number == number)
            return source;
    // A reference cannot express "not found", so an unknown pair throws, unlike the two lookups
    // above, which return null.
    throw std::out_of_range("no such alarm source");
}

}  // namespace rmk40
