#pragma once
// The limits dialog "Grenz- und Alarmwerte": the fan threshold, the
// temperature alarm and the humidity alarm chosen from lists of steps.

#include "app/platform/ButtonsOnlyDialog.h"

#include <memory>

namespace Ui {
class TWerte;
}  // namespace Ui

namespace rmk40 {

struct MonitorSettings;

class TWerte : public ButtonsOnlyDialog {
    Q_OBJECT

public:
    // settings must outlive the dialog.
    explicit TWerte(MonitorSettings& settings, QWidget* parent = nullptr);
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
    std::unique_ptr<Ui::TWerte> ui_;
    MonitorSettings& settings_;
    bool demoMode_ = true;
};

}  // namespace rmk40
