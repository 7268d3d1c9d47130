#include "app/recording/RecordingExport.h"

#include "app/recording/LineReader.h"
#include "app/recording/RecordingSample.h"
#include "app/recording/RecordingTimeSearch.h"

#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <string_view>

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
    char values[RecordingChannelCount * 12 + 2];
    char* at = values;
    for (int channel = 0; channel < RecordingChannelCount; ++channel) {
        *at++ = ',';
        if (sample.Has(channel))
            at = std::to_chars(at, values + sizeof values, sample.values[static_cast<std::size_t>(channel)]).ptr;
    }
    *at++ = '\r';
    *at++ = '\n';
    out.append(values, at - values);
}

QString ReasonOf(const QIODevice& out)
{
    const QString reason = out.errorString();
    return reason.isEmpty() ? QStringLiteral("Unbekannter Fehler") : reason;
}

}  // namespace

QByteArray CsvQuoted(const QByteArray& field)
{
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

QString WriteRecordingExport(const ExportRange& range, QIODevice& out, const std::atomic<bool>* cancel)
{
    QByteArray bytes = QByteArrayLiteral("\xEF\xBB\xBF") + HeaderRow();
    bytes.reserve(FlushAt + 256);
    if (!range.file) {
        if (out.write(bytes) != bytes.size())
            return ReasonOf(out);
        return {};
    }
    LineReader reader(*range.file, std::max<qint64>(range.begin, 0), range.end);
    std::string_view line;
    while (reader.Next(line)) {
        const std::optional<RecordingSample> sample = ParseRecordingSample(line);
        if (!sample || sample->seconds < range.from || sample->seconds > range.to)
            continue;
        AppendRow(bytes, *sample);
        if (bytes.size() >= FlushAt) {
            if (cancel && cancel->load())
                return QStringLiteral("Abgebrochen");
            if (out.write(bytes) != bytes.size())
                return ReasonOf(out);
            bytes.resize(0);
        }
    }
    if (out.write(bytes) != bytes.size())
        return ReasonOf(out);
    return {};
}

QString WriteRecordingExport(const RecordingLines& lines, qint64 from, qint64 to, QIODevice& out)
{
    return WriteRecordingExport(ExportRangeOf(lines, from, to), out);
}

QString ExportRecording(const ExportRange& range, const QString& path, const std::atomic<bool>* cancel)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return ReasonOf(file);
    const QString reason = WriteRecordingExport(range, file, cancel);
    if (!reason.isEmpty()) {
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return ReasonOf(file);
    return {};
}

QString ExportRecording(const RecordingLines& lines, qint64 from, qint64 to, const QString& path)
{
    return ExportRecording(ExportRangeOf(lines, from, to), path);
}

}  // namespace rmk40
