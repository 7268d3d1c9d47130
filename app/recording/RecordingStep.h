#pragma once
// The recording step MessInterval: reads the device and appends one line to
// the recording file when at least one chosen channel has a value. The main
// window runs it from Timer1, once at the start of a recording, and from the
// polling cycle's device tick for the shortest interval.

#include "app/platform/LastingFault.h"
#include "app/recording/ReadingsSource.h"
#include "app/recording/RecordingFile.h"
#include "app/recording/RecordingLine.h"
#include "app/settings/MonitorSettings.h"
#include "cabinet/AlarmStatus.h"
#include "cabinet/Device.h"

#include <QString>

namespace rmk40 {

class RecordingStep {
public:
    enum class Outcome {
        Idle,        // the demonstration's cabinet or recording off: nothing done
        NoValue,     // the file was opened, but no channel had a value
        Written,     // one line appended
        Failed,      // a file error ended the step
        Unanswered,  // the device did not answer after the readings: no line
    };

    // Where a step runs from. The polling cycle has just had its answers; a
    // step of its own (Timer1, the start of a recording) asks the device
    // once more after the readings, so that silence is not recorded as 0.
    enum class Trigger { PollingCycle, OwnStep };

    // The error report is called on the first failing step only; after a step
    // that succeeds it is armed again, so a lasting fault shows one box.
    RecordingStep(const MonitorSettings& settings, ReadingsSource& readings, ErrorReport report = {},
                  QString path = RecordingFile::FileName());

    // cabinet: the one watched; the demonstration's made-up values are never
    // recorded. status: the last alarm status, answered or not (all zero
    // before the first query); its marks say which phases are in use. date
    // and time: the texts of LDate and LTime.
    Outcome MessInterval(const Device& cabinet, const AlarmStatus& status, const QString& date, const QString& time,
                         Trigger trigger = Trigger::PollingCycle);

    // The line a step would write, with the device asked (no file access).
    RecordingLine BuildLine(const AlarmStatus& status, const QString& date, const QString& time);

    // True after a failed step until one succeeds.
    bool FailureReported() const { return fault_.Told(); }

private:
    Outcome Fail(const FileResult& failure);

    const MonitorSettings& settings_;
    ReadingsSource& readings_;
    ErrorReport report_;
    RecordingFile file_;
    LastingFault fault_;
};

}  // namespace rmk40
