/*
 * Turns a time range of the recording into CSV rows and hands them on in parts. The range is first
 * narrowed to a stretch of bytes in the file, then read line by line, parsed, filtered by time and
 * collected in a buffer that goes to a sink whenever it is full. The file variant uses a
 * FileReplacement as that sink and commits it only after the last part was taken. Working from an
 * ExportRange needs no RecordingLines, so that step can run on another thread.
 */
#include "app/recording/RecordingExport.h"

#include "app/recording/LineReader.h"
#include "app/recording/RecordingSample.h"
#include "app/recording/RecordingTimeSearch.h"

#include "app/settings/FileReplace.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <sys/stat.h>

namespace rmk40 {

namespace {

constexpr qsizetype FlushAt = 1 << 20;

QByteArray HeaderRow()
{
    const QStringList titles {QStringLiteral("Zeitpunkt"),         QStringLiteral("Temperatur in \u00B0C"),
                              QStringLiteral("Feuchtigkeit in %"), QStringLiteral("Phase 1 in V"),
                              QStringLiteral("Phase 2 in V"),      QStringLiteral("Phase 3 in V")};
    QByteArray row;
    for (const QString& title : titles)
        row += (row.isEmpty() ? QByteArray() : QByteArrayLiteral(",")) + CsvQuoted(title.toUtf8());
    return row + "\r\n";
}

void AppendRow(QByteArray& out, const RecordingSample& sample)
{
    out += IsoTimestampBytes(sample.seconds);
    // Each channel needs at most 12 bytes, a comma and 11 characters as in -2147483648; the 2
    // extra are CR and LF.
    char values[RecordingChannelCount * 12 + 2];
    char* at = values;
    for (int channel = 0; channel < RecordingChannelCount; ++channel) {
        *at++ = ',';
        // A missing value leaves its field empty but keeps the comma, so later values stay under
        // their titles.
        if (sample.Has(channel))
            at = std::to_chars(at, values + sizeof values, sample.values[static_cast<std::size_t>(channel)]).ptr;
    }
    *at++ = '\r';
    *at++ = '\n';
    out.append(values, at - values);
}

// Borrows the bytes: a sink must be done with them when it returns, as the buffer is then reused.
std::string_view View(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// The permission bits of the file an export replaces, which it keeps.
std::optional<mode_t> ModeOf(const std::string& path)
{
    struct stat status { };
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return status.st_mode;
}

}  // namespace

QByteArray CsvQuoted(const QByteArray& field)
{
    // A field such as a"b becomes "a""b"; one without special characters is returned unchanged.
    if (!field.contains(',') && !field.contains('"') && !field.contains('\r') && !field.contains('\n'))
        return field;
    QByteArray quoted = field;
    quoted.replace("\"", "\"\"");
    return '"' + quoted + '"';
}

ExportRange ExportRangeOf(const RecordingLines& lines, qint64 from, qint64 to)
{
    // The lines in time order from the first of the range to the first
    // after it.
    return {lines.File(), lines.LineStart(FirstLineFrom(lines, from)), lines.LineStart(FirstLineFrom(lines, to + 1)),
            from, to};
}

ExportEnd WriteRecordingExport(const ExportRange& range, const ExportSink& out, const std::atomic<bool>* cancel)
{
    QByteArray bytes = QByteArrayLiteral("\xEF\xBB\xBF") + HeaderRow();
    bytes.reserve(FlushAt + 256);
    if (range.file) {
        LineReader reader(*range.file, std::max<qint64>(range.begin, 0), range.end);
        std::string_view line;
        while (reader.Next(line)) {
            const std::optional<RecordingSample> sample = ParseRecordingSample(line);
            // The byte stretch only narrows the search; a line inside it can still be unreadable
            // or carry a time outside the range.
            if (!sample || sample->seconds < range.from || sample->seconds > range.to)
                continue;
            AppendRow(bytes, *sample);
            if (bytes.size() < FlushAt)
                continue;
            // The flag is looked at once per full part, before that part is handed over.
            if (cancel && cancel->load())
                return ExportEnd::Cancelled;
            if (!out(View(bytes)))
                return ExportEnd::SinkFailed;
            // Empties the buffer but keeps its memory for the next part.
            bytes.resize(0);
        }
    }
    // Hands over the remainder; without any matching line this is still the byte-order mark and
    // the header row.
    return out(View(bytes)) ? ExportEnd::Written : ExportEnd::SinkFailed;
}

ExportEnd WriteRecordingExport(const RecordingLines& lines, qint64 from, qint64 to, const ExportSink& out)
{
    return WriteRecordingExport(ExportRangeOf(lines, from, to), out);
}

FileResult ExportRecording(const ExportRange& range, const QString& path, const std::atomic<bool>* cancel)
{
    const std::string target = QFile::encodeName(path).toStdString();
    FileReplacement replacement(target);
    const ExportEnd end = WriteRecordingExport(
        range, [&replacement](std::string_view part) { return replacement.Write(part); }, cancel);
    if (end == ExportEnd::Cancelled)
        return FileResult::Failure("Abgebrochen");
    // Commit is reached only after a complete write; a target that does not exist yet has no mode
    // to pass on.
    if (end == ExportEnd::Written && replacement.Commit(ModeOf(target)))
        return {};
    return FileResult::CannotWrite(path.toStdString(), replacement.SystemError());
}

FileResult ExportRecording(const RecordingLines& lines, qint64 from, qint64 to, const QString& path)
{
    return ExportRecording(ExportRangeOf(lines, from, to), path);
}

}  // namespace rmk40
