#pragma once
// One recorded line read as numbers for the chart and the export: its time
// and the values of the five columns. The date and time are read as the
// German regional defaults write them (day.month.two- or four-digit year,
// hours:minutes:seconds); a two-digit year below 70 is in the 2000s. Times
// count seconds from 1970 on the recording's own clock, with no time zone.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace rmk40 {

// The value columns in file order: temperature, humidity, phases 1 to 3.
inline constexpr int RecordingChannelCount = 5;

struct RecordingSample {
    qint64 seconds = 0;
    std::array<std::int32_t, RecordingChannelCount> values {};
    std::uint8_t present = 0;  // bit c: column c holds a value

    bool Has(int channel) const { return (present >> channel) & 1u; }
};

// Nothing for a line that is not a whole recorded line: the header, a line
// with a date or time that cannot be, and a damaged line (cut off after a
// field or inside one, glued to the next, a value that is no whole number).
// A whole line has two to five value columns, each empty or a whole number
// and closed by its comma, and nothing after the last comma.
std::optional<RecordingSample> ParseRecordingSample(std::string_view line);

// The time of a line that ParseRecordingSample reads, for searching.
std::optional<qint64> ParseRecordingTime(std::string_view line);

// A time of the recording as a date and time without a zone.
QDateTime RecordingDateTime(qint64 seconds);
// ISO 8601 without a zone: "1999-12-21T14:03:07".
QString IsoTimestamp(qint64 seconds);
QByteArray IsoTimestampBytes(qint64 seconds);

}  // namespace rmk40
