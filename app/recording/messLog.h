#pragma once
// The recording set-up dialog "RMK40 Meßwerte-Mitschnitt": which channels
// are recorded, always or only outside a band, the band limits, the
// interval, and Start/Stop of the recording. One instance lives for the
// whole run; its control states persist between openings.

#include "app/settings/MonitorSettings.h"

#include "app/platform/ButtonsOnlyDialog.h"

#include "cabinet/Device.h"

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class TMessM;
}  // namespace Ui

class QCheckBox;
class QRadioButton;
class QSpinBox;

namespace rmk40 {

class TMessM : public ButtonsOnlyDialog {
    Q_OBJECT

public:
    // What ShowRecordingSetup returns.
    enum SetupResult { Started = 0, Closed = 1, ViewRequested = 2 };

    // Shows (true) or hides (false) the main window's recording indicator
    // MessLab.
    using RecordingIndicator = std::function<void(bool visible)>;

    TMessM(MonitorSettings& settings, RecordingIndicator indicator, QWidget* parent = nullptr);
    ~TMessM() override;

    // Fills the dialog from the settings and shows it modally: Started when
    // left with Start, Closed with Schließen, ViewRequested otherwise. For
    // the demonstration's cabinet it notes that nothing is recorded.
    int ShowRecordingSetup(const Device& cabinet);
    // The filling part of ShowRecordingSetup, without showing.
    void FillRecordingSetup(const Device& cabinet);

    // Stores the dialog into the settings and switches the recording on, then
    // leaves the dialog with Started.
    void StartClick();
    // Switches the recording off; the dialog stays open.
    void StopClick();

    // Timer1's interval for an index of MessInt; nothing outside 0..9.
    static std::optional<int> TimerInterval(int index);
    // Whether the polling cycle runs the recording step (Timer1 set to "1s").
    static bool RecordsWithPollingCycle(int timerInterval);
    // Whether Timer1 runs on its own for this interval (off for "1s").
    static bool TimerRuns(int timerInterval);

    // The channel controls' click handlers.
    void TempMessClick() { MessClick(Temperature); }
    void HumMessClick() { MessClick(Humidity); }
    void P1MessClick() { MessClick(Phase1); }
    void P2MessClick() { MessClick(Phase2); }
    void P3MessClick() { MessClick(Phase3); }
    void TempContClick() { ContClick(Temperature); }
    void HumContClick() { ContClick(Humidity); }
    void P1ContClick() { ContClick(Phase1); }
    void P2ContClick() { ContClick(Phase2); }
    void P3ContClick() { ContClick(Phase3); }
    void TempBorderClick() { BorderClick(Temperature); }
    void HumBorderClick() { BorderClick(Humidity); }
    void P1BorderClick() { BorderClick(Phase1); }
    void P2BorderClick() { BorderClick(Phase2); }
    void P3BorderClick() { BorderClick(Phase3); }

public slots:
    // Escape acts as Sto&p, the dialog's cancel button: it stops a running
    // recording and leaves the dialog open; with Sto&p disabled it does nothing.
    void reject() override;

private:
    enum Channel { Temperature, Humidity, Phase1, Phase2, Phase3, ChannelCount };

    struct ChannelControls {
        QCheckBox* mess;
        QRadioButton* cont;
        QRadioButton* border;
        QSpinBox* min;
        QSpinBox* max;
    };

    // The settings fields of one channel.
    struct ChannelFields {
        bool& recorded;
        bool& outsideOnly;
        std::int32_t& min;
        std::int32_t& max;
    };

    void ConnectHandlers();
    void FillIntervalList();
    void FillChannel(Channel channel);
    void StoreChannel(Channel channel);
    int SelectedInterval() const;
    ChannelFields Fields(Channel channel);

    void MessClick(Channel channel);
    void ContClick(Channel channel);
    void BorderClick(Channel channel);
    void ShowIndicator(bool visible);

    std::unique_ptr<Ui::TMessM> ui_;
    MonitorSettings& settings_;
    RecordingIndicator indicator_;
    ChannelControls controls_[ChannelCount] {};
};

}  // namespace rmk40
