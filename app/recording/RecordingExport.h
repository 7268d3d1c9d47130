#pragma once
// The lines of a time range as a CSV file for spreadsheets and pandas:
// UTF-8 with a byte-order mark, RFC 4180 quoting, CR LF, ISO 8601 times and
// a header row naming each column with its unit. Lines without a readable
// time belong to no range and are left out.

#include "app/recording/RecordingLines.h"

#include <QByteArray>
#include <QString>

class QIODevice;

namespace rmk40 {

// A field as RFC 4180 wants it: quoted, with doubled quotes, when it holds
// a comma, a quote, CR or LF.
QByteArray CsvQuoted(const QByteArray& field);

// Writes the lines from..to (both included) to out. Returns the platform's
// error text, empty on success.
QString WriteRecordingExport(const RecordingLines& lines, qint64 from, qint64 to, QIODevice& out);

// The same into a file, which is replaced only when all of it was written.
QString ExportRecording(const RecordingLines& lines, qint64 from, qint64 to, const QString& path);

}  // namespace rmk40
