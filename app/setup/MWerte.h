#pragma once
// The limits dialog "Grenz- und Alarmwerte": the fan threshold, the
// temperature alarm and the humidity alarm chosen from lists of steps.

#include "app/platform/ButtonsOnlyDialog.h"

#include "cabinet/Answer.h"
#include "cabinet/ThresholdScale.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Ui {
class TWerte;
}  // namespace Ui

class QComboBox;

namespace rmk40 {

class Device;
class DeviceWrites;
struct MonitorSettings;

class TWerte : public ButtonsOnlyDialog {
    Q_OBJECT

public:
    // settings must outlive the dialog.
    explicit TWerte(MonitorSettings& settings, QWidget* parent = nullptr);
    ~TWerte() override;

    // Fills the lists with their steps and selects the stored ones (an index
    // outside a list selects nothing), then the steps the cabinet reports,
    // none after a failed read. Shows the dialog modally; false when left
    // with "&Abbruch" (or Escape). cabinet is the one SetWerte sets.
    bool ShowLimits(Device& cabinet);
    // The writes' thread of a device's cabinet (not the demonstration's),
    // which must outlive the dialog.
    void SetWrites(DeviceWrites& writes) { writes_ = &writes; }

public slots:
    // Sends each list's step (−1 without selection) to the cabinet and
    // selects the step it confirms (none after a failure); then stores the
    // selected steps (−1 for none) and closes the dialog. A device's steps go
    // out on its writes' thread: until it answered them, the dialog stays
    // open with "&Setzen" saying that they are being set.
    void SetWerte();

private:
    // The three lists in the order the device is asked.
    struct LimitList {
        QComboBox& List;
        Threshold Which;
        std::int32_t MonitorSettings::*Stored;
    };
    std::array<LimitList, 3> Lists();
    using Steps = std::array<Answer<int>, 3>;
    void ShowWriting(bool writing);
    // Selects the steps the cabinet confirmed, stores them and closes.
    void ShowWritten(const Steps& taken);

    std::unique_ptr<Ui::TWerte> ui_;
    MonitorSettings& settings_;
    Device* cabinet_ = nullptr;  // the one last shown with
    DeviceWrites* writes_ = nullptr;
};

}  // namespace rmk40
