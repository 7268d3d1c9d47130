#pragma once
// The input-names dialog "Anschlußbezeichnungen der RMK40": the names of the
// device's twelve inputs. With a device they are read from and written to the
// device; without one the ten shown on the main window live in the name cache.

#include "app/platform/ButtonsOnlyDialog.h"

#include "cabinet/Device.h"

#include <memory>
#include <vector>

class QLineEdit;

namespace Ui {
class TPName;
}  // namespace Ui

namespace rmk40 {

struct MonitorSettings;

// Longest name the device takes in one request (Windows-1252 bytes).
inline constexpr int DeviceNameLimit = 46;

class TPName : public ButtonsOnlyDialog {
    Q_OBJECT

public:
    // settings and device must outlive the dialog.
    TPName(MonitorSettings& settings, Device& device, QWidget* parent = nullptr);
    ~TPName() override;

    // Remembers the mode for NameSetClick. With a device (demoMode false) fills
    // the twelve edits with the device's names and disables those of inputs the
    // device reports absent (the phase-3 edit is enabled when phase 3 is
    // present; no other edit is enabled again). In demonstration mode the edits
    // keep their texts. The edits take at most DeviceNameLimit characters with
    // a device and at most a cache entry's 31 without. Shows the dialog
    // modally; false when left with "&Abbruch" (or Escape).
    bool ShowNames(bool demoMode);

public slots:
    // With a device writes all twelve names in table order, disabled edits
    // included, and puts what the driver returns into each edit (an empty edit
    // therefore reads the device's name); in demonstration mode copies the ten
    // cached edits into the name cache. Closes the dialog.
    void NameSetClick();

private:
    // One edit, in the order the names are written to the device; Cached is
    // the source whose name-cache entry the edit fills, if any.
    struct NameRow {
        QLineEdit* Edit;
        NamedInput Input;
        const AlarmSource* Cached;
    };

    void ReadDeviceNames();
    void WriteDeviceNames();
    void FillNameCache();

    std::unique_ptr<Ui::TPName> ui_;
    MonitorSettings& settings_;
    Device& device_;
    bool demoMode_ = true;
    std::vector<NameRow> rows_;
};

}  // namespace rmk40
