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
    // settings must outlive the dialog.
    explicit TWerte(MonitorSettings& settings, QWidget* parent = nullptr);
    ~TWerte() override;

    // Fills the lists with their steps and selects the stored ones (an index
    // outside a list selects nothing), then the steps the cabinet reports,
    // none after a failed read. Shows the dialog modally; false when left
    // with "&Abbruch" (or Escape). cabinet is the one SetWerte sets.
    bool ShowLimits(Device& cabinet);

public slots:
    // Sends each list's step (−1 without selection) to the cabinet and
    // selects the step it confirms (none after a failure); then stores the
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
    Device* cabinet_ = nullptr;  // the one last shown with
};

}  // namespace rmk40
