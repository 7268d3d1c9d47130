#pragma once
// The fixed texts around the event log that the main window shows.

#include <QCoreApplication>
#include <QString>

#include <cstddef>

namespace rmk40 {

struct EventLogTexts {
    // The clear command refuses in demonstration mode with an information
    // box (one OK button); the trailing blank belongs to the text.
    static QString DemoClearRefusal()
    {
        return QCoreApplication::translate("EventLogTexts", "Löschen des LOG-Files im Demo-Modus nicht möglich ! ");
    }
    static QString DemoClearRefusalCaption() { return QCoreApplication::translate("EventLogTexts", "Information"); }

    // The viewer shows lines the file has not taken yet after the file's
    // text, each behind this mark.
    static QString HeldLineMark() { return QCoreApplication::translate("EventLogTexts", "[noch nicht geschrieben] "); }

    // "Beenden" with lines the file has not taken: they would go with the
    // program, unless the operator has them written elsewhere.
    static QString HeldLinesQuestion(std::size_t count, const QString& file)
    {
        return QCoreApplication::translate("EventLogTexts",
                                           "%1 Zeile(n) konnten nicht nach %2 geschrieben werden.\n"
                                           "In eine andere Datei schreiben ?")
            .arg(count)
            .arg(file);
    }
    static QString HeldLinesChooserTitle()
    {
        return QCoreApplication::translate("EventLogTexts", "LOG-Zeilen schreiben nach");
    }
    static QString HeldLinesFilter() { return QCoreApplication::translate("EventLogTexts", "LOG-Dateien (*.LOG)"); }
};

}  // namespace rmk40
