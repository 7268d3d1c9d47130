#pragma once
// The limits dialog "Grenz- und Alarmwerte": the fan threshold, the
// temperature alarm and the humidity alarm chosen from lists of steps.

#include "app/platform/ButtonsOnlyDialog.h"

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
struct MonitorSettings;

class TWerte : public ButtonsOnlyDialog {
    Q_OBJECT

public:
    // settings and device must outlive the dialog.
    TWerte(MonitorSettings& settings, Device& device, QWidget* parent = nullptr);
    ~TWerte() override;

    // Fills the lists with their steps and selects the stored ones (an index
    // outside a list selects nothing); with a device (demoMode false) then
    // selects the steps the device reports, none after a failed read. Shows
    // the dialog modally; false when left with "&Abbruch" (or Escape).
    bool ShowLimits(bool demoMode);

public slots:
    // With a device sends each list's step (−1 without selection) and selects
    // the step the device confirms (none after a failure); then stores the
    // selected steps (−1 for none) and closes the dialog.
    void SetWerte();

private:
    // The three lists in the order the device is asked.
    struct LimitList {
        QComboBox& List;
        Threshold Which;
        std::int32_t MonitorSettings::*Stored;
    };
    std::array<LimitList, 3> Lists();

    std::unique_ptr<Ui::TWerte> ui_;
    MonitorSettings& settings_;
    Device& device_;
    bool demoMode_ = true;
};

}  // namespace rmk40
