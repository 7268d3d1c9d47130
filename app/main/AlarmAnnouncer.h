#pragma once
// Says an alarm's begin or end to a screen reader while the operator's focus
// is elsewhere: a notification that appears with the message as its name,
// which screen readers read out. A lamp that changes only its state is not
// read unless it has the focus.

#include <QStringList>

class QWidget;

namespace rmk40 {

class AlarmAnnouncer {
public:
    // The notification lives in window, which must outlive the announcer.
    explicit AlarmAnnouncer(QWidget& window);

    // "Alarm: Temperatur", "Alarm beendet: Temperatur".
    static QString BeginMessage(const QString& caption);
    static QString EndMessage(const QString& caption);

    // Several messages of one tick are said as one, in their order.
    void Announce(const QStringList& messages);

private:
    QWidget* notice_;
};

}  // namespace rmk40
