#pragma once
// The lines of the event log "RMK40ERR.LOG" as the monitor shows and writes
// them, with its date and time formats; the texts are the cabinet's
// (cabinet/EventTexts.h): the begin and end of an alarm
// per position of the alarm status text, and the line of the clear command.
//
//   21.12.99 at 14:05:09: Temperatur - Alarm !
//   21.12.99 at 14:05:09: Phase 1 - OK !
//   21.12.99 at 14:05:09: Verbindung zur RMK40 unterbrochen !
//   21.12.99 at 14:05:19: Verbindung zur RMK40 wiederhergestellt
//   Cleared on 21.12.99 at 14:05:09 o´clock !

#include "app/platform/DateTimeFormat.h"

#include <QDateTime>
#include <QString>

namespace rmk40 {

struct EventLogLine {
    // Positions 0 to 8 and 11 to 14 of the alarm status text have lines;
    // 9, 10 and anything outside 0..14 have none.
    static bool HasLine(int position);

    // D + " at " + T: the short date and the long time of the moment.
    static QString Stamp(const DateTimeFormat& format, const QDateTime& moment);

    // stamp + ": " + source + " - Alarm !" / " - OK !". The source is a fixed
    // word for humidity (0), temperature (1) and the security contact (14)
    // and the caption the alarm table shows for every other position. Empty
    // for a position without a line.
    static QString Begin(int position, const QString& caption, const QString& stamp);
    static QString End(int position, const QString& caption, const QString& stamp);

    // stamp + ": Verbindung zur RMK40 unterbrochen !" when the device stops
    // answering, stamp + ": Verbindung zur RMK40 wiederhergestellt" when it
    // answers again.
    static QString ConnectionLost(const QString& stamp);
    static QString ConnectionRegained(const QString& stamp);

    // beginLine + ": Reaktion nicht gestartet: " + reason, when the program
    // of the alarm that beginLine logs could not be started.
    static QString ReactionNotStarted(const QString& beginLine, const QString& reason);

    // "Cleared on " + D + " at " + T + " o´clock !"
    static QString Cleared(const DateTimeFormat& format, const QDateTime& moment);
};

}  // namespace rmk40
