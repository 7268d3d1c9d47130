/*
 * Runs one recording step: opens the file, asks the device for its values, builds a line from them
 * and appends it. MessInterval keeps this order and leaves early when there is nothing to write,
 * while BuildLine makes the queries. fault_ lasts from step to step, so that Fail reports a
 * continuing fault once.
 */
#include "app/recording/RecordingStep.h"

#include "app/recording/ChannelRule.h"

#include <QList>  // WireText.h uses QList without including it

#include "app/platform/WireText.h"

#include <utility>

namespace rmk40 {

RecordingStep::RecordingStep(const MonitorSettings& settings, ReadingsSource& readings, ErrorReport report,
                             QString path)
    : settings_(settings), readings_(readings), report_(std::move(report)), file_(std::move(path))
{
}

RecordingLine RecordingStep::BuildLine(const AlarmStatus& status, const QString& date, const QString& time)
{
    RecordingLine line(ToWindows1252(date), ToWindows1252(time));
    // The device is asked for every present quantity, recorded or not.
    line.AppendColumn(TemperatureRule(settings_).ValueFor(readings_.Temperature()));
    line.AppendColumn(HumidityRule(settings_).ValueFor(readings_.Humidity()));
    // The rule counts phases from 1, the status and the readings from 0. An absent phase moves the
    // later ones left: without phase 2, phase 3 fills the fourth column.
    for (int phase = 1; phase <= 3; ++phase) {
        if (status.PhaseAbsent(phase - 1))
            continue;  // no query, no column
        line.AppendColumn(PhaseRule(settings_, phase).ValueFor(readings_.Phase(phase - 1)));
    }
    return line;
}

RecordingStep::Outcome RecordingStep::MessInterval(const Device& cabinet, const AlarmStatus& status,
                                                   const QString& date, const QString& time, Trigger trigger)
{
    if (cabinet.DemoMode() || !settings_.RecordingActive)
        return Outcome::Idle;

    AppendFile file;
    if (const FileResult opened = file_.OpenForAppend(file); !opened)
        return Fail(opened);
    const RecordingLine line = BuildLine(status, date, time);
    if (!line.HasValue()) {
        // A step without values counts as a success and arms the error report again.
        static_cast<void>(fault_.ToTell(FileResult()));
        return Outcome::NoValue;
    }
    if (trigger == Trigger::OwnStep && !readings_.StillAnswering())
        return Outcome::Unanswered;
    if (const FileResult appended = file_.AppendLine(file, line.Text()); !appended)
        return Fail(appended);
    static_cast<void>(fault_.ToTell(FileResult()));
    return Outcome::Written;
}

RecordingStep::Outcome RecordingStep::Fail(const FileResult& failure)
{
    // ToTell is called first so that the fault is noted even when no report was given.
    if (fault_.ToTell(failure) && report_)
        report_(failure);
    return Outcome::Failed;
}

}  // namespace rmk40
