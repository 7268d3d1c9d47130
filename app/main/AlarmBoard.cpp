/*
 * Ties each evaluated alarm source to its LED and caption once, in the order of EvaluatedSources,
 * so later lookups search this table and not the window.
 */
#include "app/main/AlarmBoard.h"

#include "app/platform/DesignChild.h"

#include "components/sled.h"

#include <QLabel>

#include <stdexcept>

namespace rmk40 {

AlarmBoard::AlarmBoard(const QWidget& window)
{
    std::size_t next = 0;
    for (const AlarmSource* source : EvaluatedSources())
        entries_[next++]
            = {source, DesignChild<TLED>(window, source->Led), DesignChild<QLabel>(window, source->Caption)};
}

const AlarmBoardEntry& AlarmBoard::Of(const AlarmSource& source) const
{
    // Sources match by address; an equal copy throws.
    for (const AlarmBoardEntry& entry : entries_)
        if (entry.Source == &source)
            return entry;
    throw std::out_of_range("the source is not on the alarm table");
}

}  // namespace rmk40
