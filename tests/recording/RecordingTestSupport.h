#pragma once
// Shared pieces of the recording tests: readings on demand, status buffers,
// and a scratch directory with the recording file's path (the waiting, the
// finding of controls and the folders are the suites' shared ones).

#include "app/recording/ReadingsSource.h"
#include "app/recording/RecordingStep.h"
#include "tests/support/FindControl.h"
#include "tests/support/QtWaitFor.h"
#include "tests/support/TestFiles.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTimeZone>

#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace rmk40::test {

// Readings set by the test; remembers which phases were asked for.
class FakeReadings final : public ReadingsSource {
public:
    std::int32_t temperature = 23;
    std::int32_t humidity = 45;
    std::int32_t phases[3] = {230, 229, 231};
    std::vector<int> phaseQueries;

    std::int32_t Temperature() override { return temperature; }
    std::int32_t Humidity() override { return humidity; }
    std::int32_t Phase(int index) override
    {
        phaseQueries.push_back(index);
        return phases[index];
    }
};

// A 32-byte status buffer as the driver keeps it, holding text from the start.
inline StatusMarks StatusBuffer(const char* text)
{
    StatusMarks buffer {};
    std::strncpy(buffer.data(), text, buffer.size() - 1);
    return buffer;
}

inline constexpr const char* AllPresent = "000000000000000";

// The test's folder with the recording file's name as the default.
class ScratchDir {
public:
    QString FilePath(const QString& name = QStringLiteral("RMK40MES.DBL")) const
    {
        return QString::fromStdString(dir_.File(name.toStdString()));
    }

    QByteArray Read(const QString& name = QStringLiteral("RMK40MES.DBL")) const
    {
        QFile file(FilePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void Write(const QByteArray& bytes, const QString& name = QStringLiteral("RMK40MES.DBL")) const
    {
        QFile file(FilePath(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }

private:
    TemporaryDirectory dir_;
};

inline QByteArray Header()
{
    return QByteArrayLiteral("\"Datum\",\"Uhrzeit\",\"Temperatur in \xB0"
                             "C\",\"Feuchtigkeit in %\","
                             "\"Phase 1 in V\",\"Phase 2 in V\",\"Phase 3 in V\"\r\n");
}

// One recorded line as the recording step writes it; an empty optional
// leaves its column empty.
using LineValues = std::array<std::optional<int>, 5>;

inline QByteArray RecordedLine(const QDateTime& at, const LineValues& values)
{
    QByteArray line = "\"" + at.toString(QStringLiteral("dd.MM.yy")).toLatin1() + "\",\""
        + at.toString(QStringLiteral("HH:mm:ss")).toLatin1() + "\",";
    for (const std::optional<int>& value : values)
        line += (value ? QByteArray::number(*value) : QByteArray()) + ",";
    return line + "\r\n";
}

// The recording's clock: times in the recording count from 1970 without a
// time zone.
inline QDateTime RecordingClock(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc());
}

}  // namespace rmk40::test
