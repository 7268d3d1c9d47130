#pragma once
// The main window "RMK40 - serielle Steuerung": the status board of the
// cabinet. It runs the start-up sequence on its first activation, polls the
// device every 2 s (or simulates it in the demonstration mode), logs alarm
// begins and ends, starts the reaction programs, and ends the program.

#include "app/eventlog/EventLog.h"
#include "app/main/AlarmAnnouncer.h"
#include "app/main/AlarmBoard.h"
#include "app/main/MonitorPlatform.h"
#include "app/main/ProgramState.h"
#include "app/platform/ApplicationTitle.h"
#include "app/platform/DateTimeFormat.h"
#include "app/platform/LastingFault.h"
#include "app/platform/QueuedWrite.h"
#include "app/platform/WindowModalNotice.h"
#include "app/recording/DeviceReadings.h"
#include "app/recording/RecordingStep.h"
#include "app/settings/MonitorSettings.h"
#include "app/setup/QtFileChooser.h"
#include "cabinet/CabinetWatch.h"
#include "cabinet/DemoDevice.h"
#include "cabinet/DeviceWrites.h"

#include <QMainWindow>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Ui {
class TForm1;
}  // namespace Ui

class QLabel;
class QSlider;
class TTrend;

namespace rmk40 {

class TForm2;
class TForm3;
class TForm5;
class TLOGView;
class TMessM;
class TMessTab;
class TPName;
class TWerte;
class Tueber;

class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    // Watches the cabinet behind the driver library.
    explicit TForm1(MonitorPlatform platform, QWidget* parent = nullptr);
    // Watches device instead, which must outlive the window.
    TForm1(MonitorPlatform platform, Device& device, QWidget* parent = nullptr);
    ~TForm1() override;

    // Starts on the port (index 0 for COM1) without the port dialog; before
    // the first activation.
    void StartOnPort(std::int32_t portIndex);
    // The start-up sequence; runs once, on the first activation.
    void Create();
    // The polling cycle (Timer2, every 2000 ms).
    void Timer2Timer();
    // The track bars' change handlers: the operator moved a bar.
    void SetTFan();
    void SetTAlarm();
    void SetHAlarm();
    // "Beenden": the one way to end the program.
    void Closed();
    void VLOGClick();
    void CLOGClick();
    void Help();
    void UeberL();
    // Device set-up and reactions.
    void MName();
    void MBorder();
    void FanSet();
    void SecSet();
    void SetDig1();
    void AlarmReaktionen1Click();
    // Recording: the set-up dialog and the recording step (Timer1).
    void MMess();
    RecordingStep::Outcome MessInterval(RecordingStep::Trigger trigger = RecordingStep::Trigger::OwnStep);

    // The cabinet being watched: the device, or the demonstration's.
    Device& Cabinet() { return *cabinet_; }
    MonitorSettings& Settings() { return settings_; }
    ProgramState& State() { return state_; }
    // The alarms that count as begun and the last status processed, as the
    // cabinet's watch keeps them (all empty before the start).
    const AlarmMemory& Alarms() const;
    QTimer& Timer1() { return timer1_; }
    QTimer& Timer2() { return timer2_; }
    TForm2& PortDialog() { return *portDialog_; }
    TForm3& ReactionsDialog() { return *reactions_; }
    TWerte& LimitsDialog() { return *limits_; }
    TPName& NamesDialog() { return *names_; }
    TMessM& RecordingSetup() { return *recordingSetup_; }
    TMessTab& RecordingViewer() { return *recordingViewer_; }
    // A write to the device is on its way, or its answer not shown yet.
    bool WritesPending() const { return writesUnderWay_ > 0; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TForm1(MonitorPlatform platform, std::unique_ptr<Device> ownDevice, Device* device, QWidget* parent);

    // A threshold's bar, its caption and the chart that draws its line.
    struct ThresholdControl {
        Threshold Which;
        QSlider* Bar;
        QLabel* Caption;
        TTrend* Chart;  // nullptr: no line
    };

    void ConnectHandlers();
    std::array<ThresholdControl, 3> ResolveThresholdControls() const;
    void PlaceBarsFromSettings();
    void ShowThresholdCaptions();
    void StartWithDevice();
    // The lamps of the inputs the status marks in use and clear go off.
    void ShowInputsInUse(const AlarmStatus& status);
    void ShowInitialisedStatus();
    void ShowDeviceIdentity();
    void EnterDemoMode(const QString& banner, const QString& status);
    // The demonstration's cabinet takes the board's captions as its names.
    void SetUpDemoCabinet();
    void ShowStartFailure(const cabinet::ConnectProblem& problem);
    void ShowDeviceNames();

    // Hands the watch what the operator set up for the coming tick.
    void ShareSettingsWithWatch();
    void ForgetAlarms();
    void ShowOutcome(const cabinet::WatchOutcome& outcome);
    void ReadAgainAfterReinitialise();
    void ShowAnswersLost();
    void ShowNotAnsweringBoard();
    void ShowAnswersRegained();
    void ShowUnansweredTick();
    void ShowAlarmTable(const AlarmStatus& status);
    void LogConnection(const QString& line);
    void ShowSnapshot(const Snapshot& snapshot, const cabinet::WatchOutcome& outcome);
    void ShowAlarms(const cabinet::WatchOutcome& outcome);
    void AppendToEventLog(const QStringList& lines);
    void ReportEventLog(const FileResult& result);
    void ShowOutputChanges(const std::vector<cabinet::OutputChange>& changes);
    void ShowDemoFan(const std::vector<cabinet::OutputChange>& changes);
    void ShowMeasurements(const Snapshot& snapshot);
    void FollowDeviceThresholds(const Snapshot& snapshot);
    void FollowBars();
    void ShowPhases(const Snapshot& snapshot);
    void StoreBarStep(const ThresholdControl& control);
    // A write to the device goes out on the writes' thread and show gets its
    // answer on this one; the demonstration's cabinet takes it at once.
    template <typename Result>
    void Write(std::function<Result(Device&)> write, WriteShown<Result> show);
    void ShowThresholdPending(const ThresholdControl& control, int index);
    void ShowThresholdWritten(const ThresholdControl& control, int asked, const Answer<int>& taken,
                              const Device::Failure& failure);
    void ShowThresholdStep(const ThresholdControl& control, int index);
    // The tick left out while a write was on its way runs once it is done.
    void RunHeldTick();
    void OfferHeldEventLines();
    // One of the three output toggles; demoMark: the output's mark on the board.
    void ShowToggledOutput(QAction& item, Output output, QLabel* demoMark);

    QString CaptionOf(const AlarmSource& source) const;
    // Starts the due reactions of the alarm whose begin line lines ends with.
    void StartReactions(const AlarmSource& source, const std::vector<cabinet::DueReaction>& due, QStringList& lines);
    void OpenMenuBar();
    void ShowError(const QString& text);

    std::unique_ptr<Ui::TForm1> ui_;
    MonitorPlatform platform_;
    AlarmBoard board_;
    std::array<ThresholdControl, 3> thresholds_;
    MonitorSettings settings_;
    ProgramState state_;
    std::unique_ptr<Device> ownDevice_;
    Device& lineDevice_;
    // The writes go out on a thread of their own; this thread asks the device
    // through device_, which waits for a write under way.
    DeviceWrites writes_ {lineDevice_};
    Device& device_ {writes_.Guarded()};
    int writesUnderWay_ = 0;
    bool tickHeld_ = false;
    // Per threshold: its writes on their way, and the step its bar goes back
    // to when they fail (the one the device held before).
    struct ThresholdWrites {
        int UnderWay = 0;
        int Before = 0;
    };
    std::array<ThresholdWrites, 3> thresholdWrites_ {};
    // The one watch of the cabinet, from the start-up's connect on: the
    // device under the not-answering rule, or the demonstration's.
    std::optional<cabinet::CabinetWatch> watch_;
    // The LEDs stand at "unknown" since the answers stopped: the next answered
    // status shows them all again.
    bool alarmTableUnknown_ = false;
    // Its names and steps are the program's name cache and stored steps.
    DemoDevice demo_ {
        state_.DemoCycle, settings_.Names, {&settings_.TempFan, &settings_.TempAlarm, &settings_.HumAlarm}};
    Device* cabinet_ = &device_;
    AlarmStatus status_;  // the last status answered or not, copied (all zero until the first query)
    DateTimeFormat format_;
    EventLog eventLog_;
    // Faults found by the ticks are told without stopping them.
    WindowModalNotice eventLogNotice_ {*this, ApplicationTitle()};
    LastingFault eventLogFault_;
    WindowModalNotice recordingNotice_ {*this, ApplicationTitle()};
    AlarmAnnouncer announcer_ {*this};
    QTimer timer1_;
    QTimer timer2_;
    std::optional<std::int32_t> startPort_;  // none: the port dialog asks
    bool started_ = false;
    bool focusPlaced_ = false;
    bool ticking_ = false;
    bool closing_ = false;
    QtFileChooser ownFileChooser_;
    FileChooser& fileChooser_ {platform_.fileChooser != nullptr ? *platform_.fileChooser : ownFileChooser_};
    DeviceReadings readings_ {device_};
    RecordingStep recording_;

    // The other windows, created at start in the program's window order.
    std::unique_ptr<TMessM> recordingSetup_;
    std::unique_ptr<TWerte> limits_;
    std::unique_ptr<TPName> names_;
    std::unique_ptr<TLOGView> logView_;
    std::unique_ptr<TForm2> portDialog_;
    std::unique_ptr<TMessTab> recordingViewer_;
    std::unique_ptr<Tueber> about_;
    std::unique_ptr<TForm5> savePrompt_;
    std::unique_ptr<TForm3> reactions_;
};

}  // namespace rmk40
