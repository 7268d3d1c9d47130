#pragma once
// Tells the desktop when an alarm begins or ends, beside the board's LED and
// the event log. A source is an alarm source's position in the status text:
// a later notice of the same source replaces the one before, so a flapping
// source shows one notification, not a stack.

#include <QString>

namespace rmk40 {

class AlarmNotifier {
public:
    virtual ~AlarmNotifier() = default;
    // text: the event log's line of the event.
    virtual void AlarmBegan(int source, const QString& text) = 0;
    virtual void AlarmEnded(int source, const QString& text) = 0;
};

}  // namespace rmk40
