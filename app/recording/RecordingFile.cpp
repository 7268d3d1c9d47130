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

// Writes all bytes; the platform's reason on failure, else empty.
QString WriteAll(QFile& file, const QByteArray& bytes)
{
    if (file.write(bytes) != bytes.size() || !file.flush())
        return ReasonOf(file);
    return {};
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
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly))
        return {};
    if (QFileInfo::exists(path_))
        return ReasonOf(file);
    // Missing: create it with its header. NewOnly keeps a file that another
    // program created meanwhile.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (QFileInfo::exists(path_) && file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly))
            return {};
        return ReasonOf(file);
    }
    const QString reason = WriteAll(file, HeaderWithLineBreak());
    if (!reason.isEmpty())
        file.close();
    return reason;
}

QString RecordingFile::AppendLine(QFile& file, std::string_view line)
{
    QByteArray bytes(line.data(), static_cast<qsizetype>(line.size()));
    bytes += LineBreak();
    return WriteAll(file, bytes);
}

QString RecordingFile::Clear() const
{
    QFile file(path_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return ReasonOf(file);
    const QString reason = WriteAll(file, HeaderWithLineBreak());
    file.close();
    return reason;
}

}  // namespace rmk40
