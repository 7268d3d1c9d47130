#include "app/recording/RecordingFile.h"

#include <QFile>

#include <cerrno>
#include <utility>

namespace rmk40 {

namespace {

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

std::string_view View(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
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

std::string RecordingFile::LocalPath() const
{
    return QFile::encodeName(path_).toStdString();
}

FileResult RecordingFile::WriteFailure(int error) const
{
    return FileResult::CannotWrite(path_.toStdString(), error);
}

FileResult RecordingFile::OpenForAppend(AppendFile& file) const
{
    const std::string path = LocalPath();
    int error = file.OpenFile(path, AppendFile::Open::Existing);
    if (error != ENOENT)
        return error == 0 ? FileResult() : WriteFailure(error);
    // Missing: create it with its header. CreateNew keeps a file that
    // another program created meanwhile.
    error = file.OpenFile(path, AppendFile::Open::CreateNew);
    if (error == EEXIST)
        error = file.OpenFile(path, AppendFile::Open::Existing);
    else if (error == 0)
        error = file.Append(View(HeaderWithLineBreak()));
    if (error == 0)
        return {};
    if (file.IsOpen()) {
        file.Close();
        QFile::remove(path_);  // ours and headerless: the next step creates it again
    }
    return WriteFailure(error);
}

FileResult RecordingFile::AppendLine(AppendFile& file, std::string_view line) const
{
    QByteArray bytes = LineBreakBeforeAppending(path_);
    bytes.append(line.data(), static_cast<qsizetype>(line.size()));
    bytes += LineBreak();
    const int error = file.Append(View(bytes));
    return error == 0 ? FileResult() : WriteFailure(error);
}

FileResult RecordingFile::Clear() const
{
    const int error = WriteFileAnew(LocalPath(), View(HeaderWithLineBreak()));
    return error == 0 ? FileResult() : WriteFailure(error);
}

}  // namespace rmk40
