#pragma once
// The main window "RMK40 - serielle Steuerung": the status board of the
// cabinet. It runs the start-up sequence on its first activation, polls the
// device every 2 s (or simulates it in the demonstration mode), logs alarm
// begins and ends, starts the reaction programs, and ends the program.

#include "app/eventlog/EventLog.h"
#include "app/main/MonitorPlatform.h"
#include "app/main/ProgramState.h"
#include "app/platform/ApplicationTitle.h"
#include "app/platform/DateTimeFormat.h"
#include "app/platform/WindowModalNotice.h"
#include "app/recording/DriverReadings.h"
#include "app/recording/RecordingStep.h"
#include "app/settings/MonitorSettings.h"
#include "app/setup/QtFileChooser.h"

#include <QMainWindow>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <utility>

namespace Ui {
class TForm1;
}  // namespace Ui

class QLabel;
class QSlider;
class TLED;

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
    explicit TForm1(MonitorPlatform platform, QWidget* parent = nullptr);
    ~TForm1() override;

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
    RecordingStep::Outcome MessInterval();

    MonitorSettings& Settings() { return settings_; }
    ProgramState& State() { return state_; }
    QTimer& Timer1() { return timer1_; }
    QTimer& Timer2() { return timer2_; }
    TForm2& PortDialog() { return *portDialog_; }
    TForm3& ReactionsDialog() { return *reactions_; }
    TWerte& LimitsDialog() { return *limits_; }
    TPName& NamesDialog() { return *names_; }
    TMessM& RecordingSetup() { return *recordingSetup_; }
    TMessTab& RecordingViewer() { return *recordingViewer_; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ConnectHandlers();
    void PlaceBarsFromSettings();
    void ShowThresholdCaptions();
    void StartWithDevice();
    void EnterDemoMode(const QString& banner, const QString& status);
    // The ten alarm-table captions and their entries of the name cache.
    using CachedName = std::pair<QLabel*, std::span<char>>;
    std::array<CachedName, 10> NameCache();
    void CopyCaptionsToNameCache();
    void ShowDeviceNames();
    void ShowInitialLeds();

    void DemoTick();
    void DeviceTick();
    void EvaluateAlarms(const char* status);
    void ReportEventLog(const EventLog::AppendResult& result);
    void ShowOutputStates();
    void ShowMeasurements();
    void FollowDeviceThresholds();
    void ShowPhases(const char* status);
    void StoreBarStep(const QSlider& bar, std::int32_t& field, std::int32_t (*command)(std::int32_t));
    void ShowNamesFromCache();
    // One of the three output toggles: with a device the driver's answer
    // decides, in demonstration mode every click toggles.
    void ToggleOutput(QAction& item, const QString& einCaption, const QString& autoCaption, bool (*command)(),
                      const std::function<void(bool forcing)>& demoEffect);

    TLED& Led(const char* name) const;
    QString CaptionOf(const char* label) const;
    void StartReaction(int position);
    void OpenMenuBar();
    void ShowError(const QString& text);

    std::unique_ptr<Ui::TForm1> ui_;
    MonitorPlatform platform_;
    MonitorSettings settings_;
    ProgramState state_;
    DateTimeFormat format_;
    EventLog eventLog_;
    // Faults found by the ticks are told without stopping them.
    WindowModalNotice eventLogNotice_ {*this, ApplicationTitle()};
    WindowModalNotice recordingNotice_ {*this, ApplicationTitle()};
    QTimer timer1_;
    QTimer timer2_;
    char initialStatus_[32] {};  // the current status text until the first query
    const char* alarmStatus_ = initialStatus_;
    bool started_ = false;
    bool ticking_ = false;
    bool closing_ = false;
    QtFileChooser fileChooser_;
    DriverReadings readings_;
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
