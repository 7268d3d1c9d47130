#pragma once
// The alarm-reactions dialog "Alarm-Reaktionen": one row per alarm source with
// its program edit, a browse button and the switch that enables the program.
// The rows are those of ReactionTable; they change only when "Setzen" is pressed.

#include "app/platform/ButtonsOnlyDialog.h"
#include "app/settings/ReactionTable.h"
#include "cabinet/AlarmSources.h"

#include <QString>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class TForm3;
}  // namespace Ui

namespace rmk40 {

class Device;
class FileChooser;
struct MonitorSettings;

class TForm3 : public ButtonsOnlyDialog {
    Q_OBJECT

public:
    // settings and chooser must outlive the dialog. forgetAlarms asks the
    // cabinet's watch to forget the alarms that count as begun.
    TForm3(MonitorSettings& settings, std::function<void()> forgetAlarms, FileChooser& chooser,
           QWidget* parent = nullptr);
    ~TForm3() override;

    // Fills the dialog and shows it modally. It first forgets the alarms, so
    // that standing alarms count as beginning anew, enables each switch whose
    // input the cabinet reports present and shows the cabinet's input names.
    // Returns false only when left with the abort button (or Escape).
    bool ShowReactions(Device& cabinet);

public slots:
    // Stores the thirteen edits and switches into the ReactionTable (disabled
    // switches as they stand) and closes the dialog.
    void SetzenClick();

    // Lets the operator pick the program of the row (0 to 12, top to
    // bottom) with the file chooser; every row's "..." button runs it.
    void BrowseClick(std::size_t row);

private:
    struct RowControls {
        QLabel* Label;
        QLineEdit* Edit;
        QPushButton* Browse;
        QCheckBox* Switch;
    };

    void EnablePresentInputs(Device& cabinet);
    void ShowDeviceNames(Device& cabinet);
    void NameRowsForScreenReaders();
    void ShowTable();
    QString ChooserTitle(std::size_t row) const;

    std::unique_ptr<Ui::TForm3> ui_;
    MonitorSettings& settings_;
    std::function<void()> forgetAlarms_;
    FileChooser& chooser_;
    std::array<RowControls, ReactionRowCount> rows_;
};

}  // namespace rmk40
