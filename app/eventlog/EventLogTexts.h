#pragma once
// The fixed texts around the event log that the main window shows.

#include <QString>

namespace rmk40 {

struct EventLogTexts {
    // The clear command refuses in demonstration mode with an information
    // box (one OK button); the trailing blank belongs to the text.
    static QString DemoClearRefusal()
    {
        return QStringLiteral("L\u00F6schen des LOG-Files im Demo-Modus nicht m\u00F6glich ! ");
    }
    static QString DemoClearRefusalCaption() { return QStringLiteral("Information"); }
};

}  // namespace rmk40
