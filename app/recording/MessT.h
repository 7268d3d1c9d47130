#pragma once
// The recording viewer "Messwerte-Mitschnitt": the recording file as a
// read-only table that follows the growing file, its chart, and Clear,
// which empties the file and so ends the recording. One instance lives for the whole run; it remembers the
// demonstration flag it was last shown with.

#include "app/recording/RecordingFile.h"
#include "app/settings/MonitorSettings.h"

#include "app/platform/ButtonsOnlyDialog.h"

#include <QTimer>

#include "cabinet/Device.h"

#include <memory>

namespace Ui {
class TMessTab;
}  // namespace Ui

namespace rmk40 {

class RecordingChartWindow;
class RecordingGridPage;
class RecordingTableModel;

class TMessTab : public ButtonsOnlyDialog {
    Q_OBJECT

public:
    // report shows ClearTab's file error (the main window's error box).
    TMessTab(MonitorSettings& settings, ErrorReport report, QString path = RecordingFile::FileName(),
             QWidget* parent = nullptr);
    ~TMessTab() override;

    // Loads the file into the grid and shows the viewer modally; for the
    // demonstration's cabinet with its note and without the clear button.
    void ShowRecording(const Device& cabinet);
    // The loading part of ShowRecording, without showing. A file that cannot
    // be read leaves the grid empty (or with the lines read so far), without
    // a message. Closing the viewer drops the loaded lines again.
    void LoadRecording(const Device& cabinet);

    // Outside the demonstration mode: empties the file down to its header
    // line and switches the recording off. Then closes the viewer.
    void ClearTab();

    // "Diagramm": the loaded recording as a chart, beside the grid.
    void ShowChart();
    // Shows what the recording appended since the loading; runs on its own
    // every few seconds while the viewer is open.
    void Refresh();

    const RecordingTableModel& Model() const { return *model_; }
    RecordingChartWindow& Chart() { return *chart_; }
    const RecordingGridPage& Page() const { return *page_; }

public slots:
    // Leaving drops the snapshot of the file.
    void done(int result) override;
    // Escape leaves through OK.
    void reject() override;

private:
    void SetUpGrid();

    std::unique_ptr<Ui::TMessTab> ui_;
    void LetGoOfTheFile();

    RecordingTableModel* model_;
    RecordingGridPage* page_;
    MonitorSettings& settings_;
    ErrorReport report_;
    RecordingChartWindow* chart_;
    QTimer refreshTimer_;
    RecordingFile file_;
    bool demoMode_ = false;  // of the cabinet last shown with, for ClearTab
};

}  // namespace rmk40
