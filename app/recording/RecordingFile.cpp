#include "app/recording/RecordingFile.h"

#include <QFile>
#include <QFileInfo>

#include <utility>

namespace rmk40 {

namespace {

QString ReasonOf(const QFile& file)
{
    const QString reason = file.errorString();
    return reason.isEmpty() ? QStringLiteral("Unbekannter Fehler") : reason;
}

// Writes all bytes; the platform's reason on failure, else empty. What a
// failed write left (a full disk may take part of it) is cut back off, so
// that the file keeps only whole lines.
QString WriteAll(QFile& file, const QByteArray& bytes)
{
    const qint64 before = file.size();
    if (file.write(bytes) == bytes.size() && file.flush())
        return {};
    const QString reason = ReasonOf(file);
    file.resize(before);
    return reason;
}

// Unbuffered: nothing of a failed write may linger for close() to retry.
constexpr QIODevice::OpenMode AppendMode
    = QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly | QIODevice::Unbuffered;

// What must go before a new line so that it starts a line of its own: a
// file cut off inside its last line (a crash, a full disk at another
// writer) would otherwise glue the two. A cut between CR and LF needs only
// the LF.
QByteArray LineBreakBeforeAppending(const QString& path)
{
    QFile reader(path);
    if (!reader.open(QIODevice::ReadOnly) || reader.size() == 0 || !reader.seek(reader.size() - 1))
        return {};
    char last = '\n';
    if (!reader.getChar(&last) || last == '\n')
        return {};
    return last == '\r' ? QByteArrayLiteral("\n") : RecordingFile::LineBreak();
}

QByteArray HeaderWithLineBreak()
{
    return RecordingFile::HeaderLine() + RecordingFile::LineBreak();
}

}  // namespace

QByteArray RecordingFile::HeaderLine()
{
    // Windows-1252: 0xB0 is the degree sign.
    return QByteArrayLiteral("\"Datum\",\"Uhrzeit\",\"Temperatur in \xB0"
                             "C\",\"Feuchtigkeit in %\","
                             "\"Phase 1 in V\",\"Phase 2 in V\",\"Phase 3 in V\"");
}

RecordingFile::RecordingFile(QString path) : path_(std::move(path))
{
}

QString RecordingFile::OpenForAppend(QFile& file) const
{
    file.setFileName(path_);
    if (file.open(AppendMode))
        return {};
    if (QFileInfo::exists(path_))
        return ReasonOf(file);
    // Missing: create it with its header. NewOnly keeps a file that another
    // program created meanwhile.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        if (QFileInfo::exists(path_) && file.open(AppendMode))
            return {};
        return ReasonOf(file);
    }
    const QString reason = WriteAll(file, HeaderWithLineBreak());
    if (!reason.isEmpty())
        file.remove();  // ours and headerless: the next step creates it again
    return reason;
}

QString RecordingFile::AppendLine(QFile& file, std::string_view line)
{
    QByteArray bytes = LineBreakBeforeAppending(file.fileName());
    bytes.append(line.data(), static_cast<qsizetype>(line.size()));
    bytes += LineBreak();
    return WriteAll(file, bytes);
}

QString RecordingFile::Clear() const
{
    QFile file(path_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return ReasonOf(file);
    const QString reason = WriteAll(file, HeaderWithLineBreak());
    file.close();
    return reason;
}

}  // namespace rmk40
