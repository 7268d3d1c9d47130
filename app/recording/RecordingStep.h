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

#include <QString>

#include <array>

namespace rmk40 {

// A copy of the driver's 32-byte status buffer. Positions are read at fixed
// places, whatever the length of the text now in it.
using AlarmStatusCopy = std::array<char, 32>;

class RecordingStep {
public:
    enum class Outcome {
        Idle,        // demonstration mode or recording off: nothing done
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

    // alarmStatusBuffer: the 32 marks of the last alarm status
    // (AlarmStatus::Marks, all zero before the first query); 32 bytes are
    // read from it. Null counts as no marks. date and time: the texts of
    // LDate and LTime.
    Outcome MessInterval(bool demoMode, const char* alarmStatusBuffer, const QString& date, const QString& time,
                         Trigger trigger = Trigger::PollingCycle);

    // The line a step would write, with the device asked (no file access).
    RecordingLine BuildLine(const AlarmStatusCopy& status, const QString& date, const QString& time);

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

AlarmStatusCopy CopyAlarmStatus(const char* buffer);

}  // namespace rmk40
