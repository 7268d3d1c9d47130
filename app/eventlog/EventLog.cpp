/*
 * Encodes event lines as Windows-1252 bytes and takes them to disk through one queue, pending_.
 * Keep fills the queue; AppendPending writes all of it in one burst and empties it only after
 * success, so a failed write loses nothing and the next one sends the old lines first. Append,
 * WritePending and WritePendingTo all end there. Clear replaces the file and then drops the queue,
 * while Load reads the file alone and leaves the queue to PendingText.
 */
#include "app/eventlog/EventLog.h"

#include "app/eventlog/EventLogLine.h"
#include "app/platform/AppendFile.h"
#include "app/platform/WireText.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace rmk40 {

namespace {

QByteArray EncodeLine(const QString& line)
{
    const std::string encoded = ToWindows1252(line);
    // PendingText relies on these two bytes at the end of every queued line.
    return QByteArray(encoded.data(), static_cast<qsizetype>(encoded.size())) + "\r\n";
}

// Drops the bytes up to and with the first line break, so that a cut-off
// view begins at a whole line.
QByteArray FromFirstWholeLine(const QByteArray& tail)
{
    const qsizetype lineEnd = tail.indexOf('\n');
    // A tail of "b\r\ncd\r\n" has its first break at 2 and gives "cd\r\n". Without a break the
    // tail stays whole, so the end of one overlong line can still be shown.
    return lineEnd < 0 ? tail : tail.mid(lineEnd + 1);
}

std::string LocalPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

FileResult WriteFailure(const QString& path, int error)
{
    return FileResult::CannotWrite(path.toStdString(), error);
}

// The file's end beyond maxBytes (all of it when negative) into bytes; the
// errno of a failure, 0 on success. A folder is not a file to read.
int ReadEnd(const std::string& path, qint64 maxBytes, QByteArray& bytes, bool& cut)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    // The errno arrives as an argument, read before close() runs, so closing cannot overwrite the
    // reason that is returned.
    const auto fail = [descriptor](int error) {
        ::close(descriptor);
        return error;
    };
    struct stat status { };
    if (::fstat(descriptor, &status) != 0)
        return fail(errno);
    if (S_ISDIR(status.st_mode))
        return fail(EISDIR);
    // With maxBytes 100 and a file of 250 bytes, cut is true and reading starts at 150. A negative
    // limit never cuts and starts at 0.
    cut = maxBytes >= 0 && status.st_size > maxBytes;
    const qint64 start = cut ? status.st_size - maxBytes : 0;
    bytes.resize(static_cast<qsizetype>(status.st_size - start));
    qsizetype have = 0;
    while (have < bytes.size()) {
        // One call may return fewer bytes than asked for, so each round continues at start + have.
        // Bytes appended after the fstat are not read, as the buffer size is already fixed.
        const ssize_t got = ::pread(descriptor, bytes.data() + have, static_cast<std::size_t>(bytes.size() - have),
                                    static_cast<off_t>(start + have));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return fail(errno);
        if (got == 0)
            break;  // shortened meanwhile
        have += got;
    }
    // Removes the unfilled rest of the buffer when the file ended early.
    bytes.resize(have);
    ::close(descriptor);
    return 0;
}

}  // namespace

// Only a reference to the clock is kept, so the clock must outlive the log.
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
        // With 1000 lines waiting, the next one pushes out the oldest.
        if (pending_.size() > PendingLimit)
            pending_.pop_front();
    }
}

FileResult EventLog::AppendPending(const QString& path)
{
    std::string bytes;
    for (const QByteArray& line : pending_)
        bytes.append(line.constData(), static_cast<std::size_t>(line.size()));
    AppendFile file;
    int error = file.OpenFile(LocalPath(path), AppendFile::Open::CreateMissing);
    if (error == 0)
        error = file.Append(bytes);
    // Close runs after a failed open or append too, but its error counts only when nothing failed
    // before, so the first cause is the one reported. A failed close alone also keeps the lines
    // queued.
    if (const int closed = file.Close(); error == 0)
        error = closed;
    if (error != 0)
        return WriteFailure(path, error);
    pending_.clear();
    return {};
}

FileResult EventLog::Append(const QStringList& lines)
{
    Keep(lines);
    return AppendPending(path_);
}

FileResult EventLog::WritePending()
{
    if (pending_.empty())
        return {};
    return AppendPending(path_);
}

FileResult EventLog::WritePendingTo(const QString& path)
{
    return AppendPending(path);
}

QStringList EventLog::PendingText() const
{
    QStringList lines;
    // Cuts off the CR LF from EncodeLine; a queued line has at least those two bytes, so the
    // length cannot become negative.
    for (const QByteArray& line : pending_)
        lines << FromWindows1252(std::string_view(line.constData(), static_cast<size_t>(line.size() - 2)));
    return lines;
}

FileResult EventLog::Clear()
{
    const QByteArray line = EncodeLine(EventLogLine::Cleared(format_, clock_.Now()));
    if (const int error = WriteFileAnew(LocalPath(path_), std::string_view(line.constData(), line.size())))
        return WriteFailure(path_, error);
    // Reached only when the new file was written; after a failure the waiting lines stay.
    pending_.clear();
    return {};
}

EventLog::LoadResult EventLog::Load(qint64 maxBytes) const
{
    QByteArray bytes;
    bool cut = false;
    // The file is opened without being created, so a missing log is a failure with empty text.
    if (const int error = ReadEnd(LocalPath(path_), maxBytes, bytes, cut))
        return {FileResult::CannotOpen(path_.toStdString(), error), {}};
    if (cut)
        bytes = FromFirstWholeLine(bytes);
    bytes.replace("\r\n", "\n");
    return {{}, FromWindows1252(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))};
}

}  // namespace rmk40
