#include "app/eventlog/EventLogLine.h"

#include "cabinet/AlarmSources.h"

namespace rmk40 {

namespace {

QString Source(int position, const QString& caption, bool begins)
{
    switch (SourceAt(position)->Kind) {
    case AlarmSourceKind::Humidity: return QStringLiteral("Feuchtigkeit");
    case AlarmSourceKind::Temperature: return QStringLiteral("Temperatur");
    case AlarmSourceKind::Security:
        // The begin and the end line use different words.
        return begins ? QStringLiteral("Sicherheits") : QStringLiteral("Sicherheit");
    default: return caption;
    }
}

QString Line(int position, const QString& caption, const QString& stamp, bool begins)
{
    if (!EventLogLine::HasLine(position))
        return {};
    return stamp + QStringLiteral(": ") + Source(position, caption, begins)
        + (begins ? QStringLiteral(" - Alarm !") : QStringLiteral(" - OK !"));
}

}  // namespace

bool EventLogLine::HasLine(int position)
{
    const AlarmSource* source = SourceAt(position);
    return source != nullptr && source->Evaluated();
}

QString EventLogLine::Stamp(const DateTimeFormat& format, const QDateTime& moment)
{
    return format.ShortDate(moment.date()) + QStringLiteral(" at ") + format.LongTime(moment.time());
}

QString EventLogLine::ReactionNotStarted(const QString& beginLine, const QString& reason)
{
    return beginLine + QStringLiteral(": Reaktion nicht gestartet: ") + reason;
}

QString EventLogLine::Begin(int position, const QString& caption, const QString& stamp)
{
    return Line(position, caption, stamp, true);
}

QString EventLogLine::End(int position, const QString& caption, const QString& stamp)
{
    return Line(position, caption, stamp, false);
}

QString EventLogLine::ConnectionLost(const QString& stamp)
{
    return stamp + QStringLiteral(": Verbindung zur RMK40 unterbrochen !");
}

QString EventLogLine::ConnectionRegained(const QString& stamp)
{
    return stamp + QStringLiteral(": Verbindung zur RMK40 wiederhergestellt");
}

QString EventLogLine::Cleared(const DateTimeFormat& format, const QDateTime& moment)
{
    return QStringLiteral("Cleared on ") + Stamp(format, moment) + QStringLiteral(" o\u00B4clock !");
}

}  // namespace rmk40
