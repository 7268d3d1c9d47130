#include "app/recording/RecordingExport.h"

#include "app/recording/RecordingSample.h"
#include "app/recording/RecordingTimeSearch.h"

#include <QSaveFile>
#include <QStringList>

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
    out += IsoTimestamp(sample.seconds).toLatin1();
    for (int channel = 0; channel < RecordingChannelCount; ++channel) {
        out += ',';
        if (sample.Has(channel))
            out += QByteArray::number(sample.values[static_cast<std::size_t>(channel)]);
    }
    out += "\r\n";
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

QString WriteRecordingExport(const RecordingLines& lines, qint64 from, qint64 to, QIODevice& out)
{
    QByteArray bytes = QByteArrayLiteral("\xEF\xBB\xBF") + HeaderRow();
    for (qsizetype i = FirstLineFrom(lines, from); i < lines.Count(); ++i) {
        const std::optional<RecordingSample> sample = ParseRecordingSample(lines.Line(i));
        if (!sample || sample->seconds < from)
            continue;
        if (sample->seconds > to)
            break;
        AppendRow(bytes, *sample);
        if (bytes.size() >= FlushAt) {
            if (out.write(bytes) != bytes.size())
                return ReasonOf(out);
            bytes.clear();
        }
    }
    if (out.write(bytes) != bytes.size())
        return ReasonOf(out);
    return {};
}

QString ExportRecording(const RecordingLines& lines, qint64 from, qint64 to, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return ReasonOf(file);
    const QString reason = WriteRecordingExport(lines, from, to, file);
    if (!reason.isEmpty()) {
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return ReasonOf(file);
    return {};
}

}  // namespace rmk40
