/*
 * Builds each log line by joining a stamp to a text from the cabinet code, which works in
 * Windows-1252. Captions, dates and times are therefore encoded on the way in, and the results
 * decoded to QString on the way out.
 */
#include "app/eventlog/EventLogLine.h"

#include "app/platform/WireText.h"
#include "cabinet/EventTexts.h"

namespace rmk40 {

namespace {

// The stamp and the caption are the front end's; the text between them is the
// cabinet's, in the log file's Windows-1252.
QString Line(const QString& stamp, const std::string& text)
{
    // An empty text gives an empty line instead of a bare stamp; EventLog's Keep skips such lines,
    // so a position without a text leaves no trace in the log.
    return text.empty() ? QString() : stamp + FromWindows1252(text);
}

}  // namespace

bool EventLogLine::HasLine(int position)
{
    return HasEventLine(position);
}

QString EventLogLine::Stamp(const DateTimeFormat& format, const QDateTime& moment)
{
    return FromWindows1252(
        EventStamp(ToWindows1252(format.ShortDate(moment.date())), ToWindows1252(format.LongTime(moment.time()))));
}

QString EventLogLine::ReactionNotStarted(const QString& beginLine, const QString& reason)
{
    return beginLine + QString::fromLatin1(ReactionNotStartedText().c_str()) + reason;
}

QString EventLogLine::Begin(int position, const QString& caption, const QString& stamp)
{
    return Line(stamp, AlarmBeginText(position, ToWindows1252(caption)));
}

QString EventLogLine::End(int position, const QString& caption, const QString& stamp)
{
    return Line(stamp, AlarmEndText(position, ToWindows1252(caption)));
}

QString EventLogLine::ConnectionLost(const QString& stamp)
{
    return Line(stamp, ConnectionLostText());
}

QString EventLogLine::ConnectionRegained(const QString& stamp)
{
    return Line(stamp, ConnectionRegainedText());
}

QString EventLogLine::Cleared(const DateTimeFormat& format, const QDateTime& moment)
{
    // The stamp is encoded again here because ClearedLine takes it as bytes and puts its own words
    // around it.
    return FromWindows1252(ClearedLine(ToWindows1252(Stamp(format, moment))));
}

}  // namespace rmk40
