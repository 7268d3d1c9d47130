#include "app/eventlog/EventLog.h"

#include "app/eventlog/EventLogLine.h"
#include "app/platform/WireText.h"

#include <QByteArray>
#include <QFile>

#include <string>
#include <utility>

namespace rmk40 {

namespace {

QByteArray Encode(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        if (line.isEmpty())
            continue;
        const std::string encoded = ToWindows1252(line);
        bytes.append(encoded.data(), static_cast<qsizetype>(encoded.size()));
        bytes.append("\r\n");
    }
    return bytes;
}

// Writes all bytes and closes; the platform's reason on failure, else empty.
QString WriteAndClose(QFile& file, const QByteArray& bytes)
{
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.close();
        return reason.isEmpty() ? QStringLiteral("write failed") : reason;
    }
    if (!file.flush())
        return file.errorString();
    file.close();
    return {};
}

// Drops the bytes up to and with the first line break, so that a cut-off
// view begins at a whole line.
QByteArray FromFirstWholeLine(const QByteArray& tail)
{
    const qsizetype lineEnd = tail.indexOf('\n');
    return lineEnd < 0 ? tail : tail.mid(lineEnd + 1);
}

}  // namespace

EventLog::EventLog(const Clock& clock, DateTimeFormat format, QString path)
    : clock_(clock), format_(std::move(format)), path_(std::move(path))
{
}

QString EventLog::Stamp() const
{
    return EventLogLine::Stamp(format_, clock_.Now());
}

QString EventLog::BeginLine(int position, const QString& caption) const
{
    return EventLogLine::Begin(position, caption, Stamp());
}

QString EventLog::EndLine(int position, const QString& caption) const
{
    return EventLogLine::End(position, caption, Stamp());
}

QString EventLog::ConnectionLostLine() const
{
    return EventLogLine::ConnectionLost(Stamp());
}

QString EventLog::ConnectionRegainedLine() const
{
    return EventLogLine::ConnectionRegained(Stamp());
}

QString EventLog::WriteFailureText(const QString& reason) const
{
    return QStringLiteral("Kann nicht nach %1 schreiben\n%2").arg(path_, reason);
}

EventLog::AppendResult EventLog::Append(const QStringList& lines)
{
    QFile file(path_);
    QString reason;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        reason = file.errorString();
    else
        reason = WriteAndClose(file, Encode(lines));

    if (reason.isEmpty()) {
        appendFailureReported_ = false;
        return {true, {}};
    }
    if (appendFailureReported_)
        return {false, {}};
    appendFailureReported_ = true;
    return {false, WriteFailureText(reason)};
}

QString EventLog::Clear()
{
    QFile file(path_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return WriteFailureText(file.errorString());
    const QString reason = WriteAndClose(file, Encode({EventLogLine::Cleared(format_, clock_.Now())}));
    if (!reason.isEmpty())
        return WriteFailureText(reason);
    appendFailureReported_ = false;
    return {};
}

EventLog::LoadResult EventLog::Load(qint64 maxBytes) const
{
    const LoadResult failed {false, {}, QStringLiteral("Kann Datei %1 nicht \u00F6ffnen").arg(path_)};
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return failed;
    const qint64 size = file.size();
    const bool cut = maxBytes >= 0 && size > maxBytes;
    if (cut && !file.seek(size - maxBytes))
        return failed;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failed;
    if (cut)
        bytes = FromFirstWholeLine(bytes);
    bytes.replace("\r\n", "\n");
    return {true, FromWindows1252(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))), {}};
}

}  // namespace rmk40
