#pragma once
// The input-names dialog "Anschlußbezeichnungen der RMK40": the names of the
// cabinet's twelve inputs, read from and written to the cabinet; the
// demonstration's keeps the ten shown on the main window.

#include "app/platform/ButtonsOnlyDialog.h"

#include "cabinet/Device.h"
#include "cabinet/DeviceWrites.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class QLineEdit;

namespace Ui {
class TPName;
}  // namespace Ui

namespace rmk40 {

class TPName : public ButtonsOnlyDialog {
    Q_OBJECT

public:
    explicit TPName(QWidget* parent = nullptr);
    ~TPName() override;

    // Remembers the cabinet for NameSetClick. The edits take at most the
    // cabinet's NameLimit() characters. A device's names are read into the
    // twelve edits and those of inputs the device reports absent are disabled
    // (the phase-3 edit is enabled when phase 3 is present; no other edit is
    // enabled again). The demonstration's names change only here, so its
    // edits keep what the operator left in them, the design texts at first.
    // Shows the dialog modally; false when left with "&Abbruch" (or Escape).
    bool ShowNames(Device& cabinet);
    // The writes' thread of a device's cabinet (not the demonstration's),
    // which must outlive the dialog.
    void SetWrites(DeviceWrites& writes) { writes_ = &writes; }

public slots:
    // Writes all twelve names to the cabinet in table order, disabled edits
    // included, and puts what it answers into each edit (an empty edit
    // therefore reads the cabinet's name). Closes the dialog. A device's
    // names go out on its writes' thread: until it answered them all, the
    // dialog stays open with its edits read-only and "&Setzen" saying that
    // they are being set.
    void NameSetClick();

private:
    // One edit, in the order the names are written to the device.
    struct NameRow {
        QLineEdit* Edit;
        NamedInput Input;
    };

    void ReadDeviceNames();
    using Names = std::vector<std::pair<NamedInput, std::string>>;
    Names NamesToWrite() const;
    void ShowWriting(bool writing);
    void ShowWritten(const std::vector<Answer<std::string>>& names);

    std::unique_ptr<Ui::TPName> ui_;
    Device* cabinet_ = nullptr;  // the one last shown with
    DeviceWrites* writes_ = nullptr;
    std::vector<NameRow> rows_;
};

}  // namespace rmk40
