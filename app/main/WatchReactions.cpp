/*
 * Copies each row of the reaction table into the watch's own form, keeping the order and passing
 * disabled rows on with their switch.
 */
#include "app/main/WatchReactions.h"

#include "app/settings/ReactionTable.h"

namespace rmk40 {

std::vector<cabinet::Reaction> WatchReactions(const MonitorSettings& settings)
{
    std::vector<cabinet::Reaction> reactions;
    for (const ConstReactionRow& row : ReactionTable(settings))
        reactions.push_back({SourceAt(row.StatusPosition), std::string(row.ProgramText()), row.Enabled, {}, false});
    return reactions;
}

}  // namespace rmk40
