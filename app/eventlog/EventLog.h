#pragma once
// The event log file "RMK40ERR.LOG" in the current directory: Windows-1252
// text, every line ended by CR LF. The file is opened only for one append
// burst, one clear or one load; no handle is kept in between. Lines that
// cannot be written (a full disk, a file that cannot be opened) wait in
// memory, in order, and go out with the next write that succeeds. A failure
// names the file as given (with its folder when the path has one) and the
// system's reason in German.

#include "app/platform/Clock.h"
#include "app/platform/DateTimeFormat.h"
#include "app/platform/FileResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <deque>

namespace rmk40 {

class EventLog {
public:
    static QString FileName() { return QStringLiteral("RMK40ERR.LOG"); }
    // The viewer shows at most the last this many bytes of a larger file.
    static constexpr qint64 DefaultViewLimit = 8 * 1024 * 1024;
    // Lines kept while the file cannot be written; beyond it the oldest go.
    static constexpr std::size_t PendingLimit = 1000;

    struct LoadResult {
        FileResult result;  // "Kann Datei …/RMK40ERR.LOG nicht öffnen: <reason>" when not loaded
        QString text;       // the file's lines joined by "\n"
    };

    // The path defaults to the bare file name, resolved against the current
    // directory at each access.
    explicit EventLog(const Clock& clock, DateTimeFormat format = DateTimeFormat(), QString path = FileName());

    // The lines of the alarm table's sources, stamped with the clock's now.
    QString BeginLine(int position, const QString& caption) const;
    QString EndLine(int position, const QString& caption) const;
    // The lines for the device's answers stopping and coming back.
    QString ConnectionLostLine() const;
    QString ConnectionRegainedLine() const;

    // Appends the lines of one tick in one open and close, in the given
    // order, after any lines still waiting; empty texts are skipped. A
    // missing file is created, so an empty list still leaves the file there.
    // On failure the file keeps its whole lines and the new lines wait; the
    // result says so with the file and the system's reason, at every tick of
    // a lasting fault (the caller tells it once).
    FileResult Append(const QStringList& lines);

    // Lines that wait for the file to become writable again.
    std::size_t PendingLines() const { return pending_.size(); }
    // The waiting lines' texts, oldest first.
    QStringList PendingText() const;
    // Tries the waiting lines again; touches no file when none wait.
    FileResult WritePending();
    // Appends the waiting lines to another file (created when missing), for
    // the end of the program while the log cannot take them; on failure the
    // lines still wait.
    FileResult WritePendingTo(const QString& path);

    // Creates the file anew, holding only the "Cleared on ..." line; lines
    // still waiting are older than the clear and go with it.
    FileResult Clear();

    // The whole file for the viewer (its end beyond maxBytes, starting at a
    // line), decoded from Windows-1252.
    LoadResult Load(qint64 maxBytes = DefaultViewLimit) const;

private:
    QString Stamp() const;
    void Keep(const QStringList& lines);
    FileResult AppendPending(const QString& path);

    const Clock& clock_;
    DateTimeFormat format_;
    QString path_;
    std::deque<QByteArray> pending_;  // encoded lines with their CR LF
};

}  // namespace rmk40
