#pragma once
// The alarm table of the main window: the LED and the caption label of each
// evaluated alarm source, looked up once in the window's design.

#include "cabinet/AlarmSources.h"

#include <array>

class QLabel;
class QWidget;
class TLED;

namespace rmk40 {

struct AlarmBoardEntry {
    const AlarmSource* Source;
    TLED* Led;
    QLabel* Caption;
};

class AlarmBoard {
public:
    using Entries = std::array<AlarmBoardEntry, EvaluatedSourceCount>;

    // Throws std::runtime_error naming the first LED or caption that the
    // design of window lacks.
    explicit AlarmBoard(const QWidget& window);

    // In the polling cycle's order.
    const Entries& All() const { return entries_; }
    const AlarmBoardEntry& Of(const AlarmSource& source) const;

private:
    Entries entries_ {};
};

}  // namespace rmk40
