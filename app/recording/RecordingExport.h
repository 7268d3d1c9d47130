#pragma once
// The lines of a time range as a CSV file for spreadsheets and pandas:
// UTF-8 with a byte-order mark, RFC 4180 quoting, CR LF, ISO 8601 times and
// a header row naming each column with its unit. Lines without a readable
// time belong to no range and are left out.

#include "app/platform/FileResult.h"
#include "app/recording/RecordingLines.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <string_view>

namespace rmk40 {

// A field as RFC 4180 wants it: quoted, with doubled quotes, when it holds
// a comma, a quote, CR or LF.
QByteArray CsvQuoted(const QByteArray& field);

// What to export: the lines from..to (both included), found in the file's
// bytes begin..end, so the export can run away from the window thread.
struct ExportRange {
    std::shared_ptr<const ReadOnlyFile> file;
    qint64 begin = 0;
    qint64 end = 0;
    qint64 from = 0;
    qint64 to = 0;
};
ExportRange ExportRangeOf(const RecordingLines& lines, qint64 from, qint64 to);

// Takes the next part of the export; false when it cannot.
using ExportSink = std::function<bool(std::string_view part)>;

enum class ExportEnd { Written, SinkFailed, Cancelled };

// Writes the range to out in parts.
ExportEnd WriteRecordingExport(const ExportRange& range, const ExportSink& out,
                               const std::atomic<bool>* cancel = nullptr);
ExportEnd WriteRecordingExport(const RecordingLines& lines, qint64 from, qint64 to, const ExportSink& out);

// The same into a file, which is replaced only when all of it was written:
// a failure ("Kann nicht nach <path> schreiben: <reason>") or a cancel
// leaves a file that was there as it was.
FileResult ExportRecording(const ExportRange& range, const QString& path, const std::atomic<bool>* cancel = nullptr);
FileResult ExportRecording(const RecordingLines& lines, qint64 from, qint64 to, const QString& path);

}  // namespace rmk40
