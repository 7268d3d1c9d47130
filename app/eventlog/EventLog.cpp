#include "app/eventlog/EventLog.h"

#include "app/eventlog/EventLogLine.h"
#include "app/platform/WireText.h"

#include <QByteArray>
#include <QFile>

#include <string>
#include <utility>

namespace rmk40 {

namespace {

QByteArray EncodeLine(const QString& line)
{
    const std::string encoded = ToWindows1252(line);
    return QByteArray(encoded.data(), static_cast<qsizetype>(encoded.size())) + "\r\n";
}

// Writes all bytes and closes; the platform's reason on failure, else empty.
// A failed write (a full disk may take part of it) is cut back off, so that
// the file keeps only whole lines.
QString WriteWholeAndClose(QFile& file, const QByteArray& bytes)
{
    const qint64 before = file.size();
    QString reason;
    if (file.write(bytes) != bytes.size() || !file.flush())
        reason = file.errorString().isEmpty() ? QStringLiteral("write failed") : file.errorString();
    if (!reason.isEmpty())
        file.resize(before);
    file.close();
    return reason;
}

// Drops the bytes up to and with the first line break, so that a cut-off
// view begins at a whole line.
QByteArray FromFirstWholeLine(const QByteArray& tail)
{
    const qsizetype lineEnd = tail.indexOf('\n');
    return lineEnd < 0 ? tail : tail.mid(lineEnd + 1);
}

QString WriteFailureText(const QString& reason, const QString& path)
{
    return QStringLiteral("Kann nicht nach %1 schreiben\n%2").arg(path, reason);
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

void EventLog::Keep(const QStringList& lines)
{
    for (const QString& line : lines) {
        if (line.isEmpty())
            continue;
        pending_.push_back(EncodeLine(line));
        if (pending_.size() > PendingLimit)
            pending_.pop_front();
    }
}

QString EventLog::AppendPending(const QString& path)
{
    QByteArray bytes;
    for (const QByteArray& line : pending_)
        bytes += line;
    // Unbuffered: nothing of a failed write may linger for close() to retry.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return file.errorString();
    const QString reason = WriteWholeAndClose(file, bytes);
    if (reason.isEmpty())
        pending_.clear();
    return reason;
}

EventLog::AppendResult EventLog::Outcome(const QString& reason)
{
    if (reason.isEmpty()) {
        appendFailureReported_ = false;
        return {true, {}};
    }
    if (appendFailureReported_)
        return {false, {}};
    appendFailureReported_ = true;
    return {false, WriteFailureText(reason, path_)};
}

EventLog::AppendResult EventLog::Append(const QStringList& lines)
{
    Keep(lines);
    return Outcome(AppendPending(path_));
}

EventLog::AppendResult EventLog::WritePending()
{
    if (pending_.empty())
        return {true, {}};
    return Outcome(AppendPending(path_));
}

QString EventLog::WritePendingTo(const QString& path)
{
    const QString reason = AppendPending(path);
    return reason.isEmpty() ? QString() : WriteFailureText(reason, path);
}

QStringList EventLog::PendingText() const
{
    QStringList lines;
    for (const QByteArray& line : pending_)
        lines << FromWindows1252(std::string_view(line.constData(), static_cast<size_t>(line.size() - 2)));
    return lines;
}

QString EventLog::Clear()
{
    QFile file(path_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return WriteFailureText(file.errorString(), path_);
    const QString reason = WriteWholeAndClose(file, EncodeLine(EventLogLine::Cleared(format_, clock_.Now())));
    if (!reason.isEmpty())
        return WriteFailureText(reason, path_);
    pending_.clear();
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
