/*
 * Turns a recorded line into seconds and column values, and seconds back into date texts.
 * ParseRecordingSample takes one field after another from the line: ReadTimeFields uses the first
 * two, the loop the rest. The remaining text and the flag that a field is left pass by reference
 * between them, so each continues where the other stopped. One unreadable field rejects the whole
 * line. Dates are converted by integer arithmetic on day counts, in both directions.
 */
#include "app/recording/RecordingSample.h"

#include <QTimeZone>

#include <cstdio>
#include <limits>

namespace rmk40 {

namespace {

// The viewer shows quotes, CR and LF as blanks and trims blanks; for
// reading numbers that is the same as trimming all four at both ends.
bool IsFieldPadding(char c)
{
    return c == ' ' || c == '"' || c == '\r' || c == '\n';
}

std::string_view Trimmed(std::string_view field)
{
    while (!field.empty() && IsFieldPadding(field.front()))
        field.remove_prefix(1);
    while (!field.empty() && IsFieldPadding(field.back()))
        field.remove_suffix(1);
    return field;
}

// Splits off the next comma-separated field; the rest follows the comma.
// False when no field is left.
bool NextField(std::string_view& rest, std::string_view& field, bool& more)
{
    if (!more)
        return false;
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) {
        field = rest;
        rest = {};
        // Cleared while the last field is handed out, so n commas give n + 1 fields and an empty
        // one after a final comma is still seen.
        more = false;
    } else {
        field = rest.substr(0, comma);
        rest.remove_prefix(comma + 1);
    }
    // Only the ends are trimmed; a blank inside a number still fails the digit tests.
    field = Trimmed(field);
    return true;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads 1 to maxDigits digits; false when there are none or more.
bool ReadNumber(std::string_view& text, int maxDigits, int& number, int& digits)
{
    number = 0;
    digits = 0;
    while (!text.empty() && IsDigit(text.front())) {
        if (++digits > maxDigits)
            return false;
        number = number * 10 + (text.front() - '0');
        text.remove_prefix(1);
    }
    return digits > 0;
}

// Reads a number and the separator behind it. With '\0' as separator the text must end after the
// number instead.
bool ReadPart(std::string_view& text, int maxDigits, int& number, char separator)
{
    int digits = 0;
    if (!ReadNumber(text, maxDigits, number, digits))
        return false;
    if (separator == '\0')
        return text.empty();
    if (text.empty() || text.front() != separator)
        return false;
    text.remove_prefix(1);
    return true;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
qint64 DaysFromCivil(int year, int month, int day)
{
    // Years are counted from March, which puts the leap day last and makes month starts
    // independent of it. For 2000-03-01 era is 5 and dayOfEra 0, so the result is 5 * 146097 -
    // 719468 = 11017.
    year -= month <= 2 ? 1 : 0;
    // The 399 makes the division round down for a negative year, which January of year 0 produces.
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return static_cast<qint64>(era) * 146097 + dayOfEra - 719468;
}

int DaysInMonth(int year, int month)
{
    constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : Days[month - 1];
}

bool ReadDate(std::string_view text, qint64& days)
{
    int day = 0, month = 0, year = 0, yearDigits = 0;
    if (!ReadPart(text, 2, day, '.') || !ReadPart(text, 2, month, '.') || !ReadNumber(text, 4, year, yearDigits)
        || !text.empty())
        return false;
    // The digit count, not the value, decides: "69" becomes 2069, "70" becomes 1970, and "0070"
    // stays year 70. One or three digits are refused.
    if (yearDigits == 2)
        year += year < 70 ? 2000 : 1900;
    else if (yearDigits != 4)
        return false;
    // The month is tested first because DaysInMonth uses it as an index into its table.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    days = DaysFromCivil(year, month, day);
    return true;
}

bool ReadTime(std::string_view text, qint64& seconds)
{
    int hours = 0, minutes = 0, secs = 0;
    if (!ReadPart(text, 2, hours, ':') || !ReadPart(text, 2, minutes, ':') || !ReadPart(text, 2, secs, '\0'))
        return false;
    if (hours > 23 || minutes > 59 || secs > 59)
        return false;
    seconds = hours * 3600 + minutes * 60 + secs;
    return true;
}

bool ReadValue(std::string_view text, std::int32_t& value)
{
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    // Ten digits cannot overflow the 64-bit sum, so the range can be tested afterwards:
    // -2147483648 passes, 2147483648 does not.
    if (text.empty() || text.size() > 10)
        return false;
    qint64 number = 0;
    for (const char c : text) {
        if (!IsDigit(c))
            return false;
        number = number * 10 + (c - '0');
    }
    number = negative ? -number : number;
    if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max())
        return false;
    value = static_cast<std::int32_t>(number);
    return true;
}

// The value columns of a line: temperature and humidity always, the
// phases only when present.
constexpr int FewestColumns = 2;

bool ReadTimeFields(std::string_view& rest, bool& more, qint64& seconds)
{
    std::string_view dateField, timeField;
    qint64 days = 0, ofDay = 0;
    if (!NextField(rest, dateField, more) || !NextField(rest, timeField, more))
        return false;
    if (!ReadDate(dateField, days) || !ReadTime(timeField, ofDay))
        return false;
    seconds = days * 86400 + ofDay;
    return true;
}

}  // namespace

// The whole line is parsed, so a line with a readable time but a damaged value gives no time
// either.
std::optional<qint64> ParseRecordingTime(std::string_view line)
{
    if (const std::optional<RecordingSample> sample = ParseRecordingSample(line))
        return sample->seconds;
    return std::nullopt;
}

std::optional<RecordingSample> ParseRecordingSample(std::string_view line)
{
    bool more = true;
    RecordingSample sample;
    if (!ReadTimeFields(line, more, sample.seconds))
        return std::nullopt;
    std::string_view field;
    int columns = 0;
    while (NextField(line, field, more)) {
        // The text after the last comma must be empty. "215,48," ends with two columns counted and
        // is accepted; in "215,48" the 48 is itself the last field, so the line counts as cut off.
        if (!more)  // after the last comma
            return field.empty() && columns >= FewestColumns ? std::optional(sample) : std::nullopt;
        // A sixth column closed by a comma is refused here, before it could index past the end of
        // values.
        if (columns == RecordingChannelCount)
            return std::nullopt;
        if (!field.empty()) {
            if (!ReadValue(field, sample.values[static_cast<std::size_t>(columns)]))
                return std::nullopt;
            // An empty column leaves its bit clear and its value 0, which keeps it distinct from a
            // recorded 0. Values in columns 0 and 2 alone give present = 5.
            sample.present |= static_cast<std::uint8_t>(1u << columns);
        }
        ++columns;
    }
    return std::nullopt;  // cut off after the time
}

QDateTime RecordingDateTime(qint64 seconds)
{
    // UTC keeps the recorded clock reading as it is; a local zone would shift it.
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
}

QString IsoTimestamp(qint64 seconds)
{
    return QString::fromLatin1(IsoTimestampBytes(seconds));
}

// Written by hand: the export formats one per line, and a year has millions.
QByteArray IsoTimestampBytes(qint64 seconds)
{
    // Rounds down before 1970 as well: -1 second gives day -1 and ofDay 86399, thus 23:59:59 on
    // 1969-12-31.
    const qint64 days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    const qint64 ofDay = seconds - days * 86400;
    // Days since 1970-01-01 to a proleptic Gregorian date.
    const qint64 shifted = days + 719468;
    const qint64 era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const qint64 dayOfEra = shifted - era * 146097;
    // The corrections take out the leap days before dividing by 365. On the last day of an era,
    // 146096, they give 145999 / 365 = 399; the plain division would give 400.
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    // Month index 0 is March and 9 December; 10 and 11 are January and February, which belong to
    // the next calendar year, hence the 1 added to year.
    const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day,
                                     static_cast<int>(ofDay / 3600), static_cast<int>(ofDay / 60 % 60),
                                     static_cast<int>(ofDay % 60));
    return QByteArray(text, length);
}

}  // namespace rmk40
