#pragma once
// The viewer's "Diagramm": the recording as a chart with the series to
// switch on and off, "alles zeigen", "Aktualisieren", "Als Bild speichern"
// and "Exportieren…" of the range shown. The decimation runs in the
// background; a progress bar shows when it takes longer than half a second.
// Lines of the range shown that cannot be read are left out and counted
// beside the series ("3 Zeilen nicht lesbar").

#include "app/recording/DecimationRunner.h"
#include "app/recording/RecordingChart.h"
#include "app/recording/RecordingFile.h"
#include "app/settings/MonitorSettings.h"

#include <QDialog>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <thread>

class QProgressBar;

namespace Ui {
class MessDiagramm;
}  // namespace Ui

namespace rmk40 {

class RecordingTableModel;

class RecordingChartWindow : public QDialog {
    Q_OBJECT

public:
    // Asks for a file name to save to; empty cancels. A name without an
    // extension gets the filter's.
    using SaveNamePrompt = std::function<QString(const QString& title, const QString& filter)>;

    RecordingChartWindow(RecordingTableModel& model, const MonitorSettings& settings, ErrorReport report,
                         QWidget* parent = nullptr);
    ~RecordingChartWindow() override;

    // Shows the whole recording and starts drawing it.
    void ShowRecording();
    // Reads what the recording appended since and redraws. Without it the
    // chart follows the growing file only while redrawing is quick.
    void Refresh();
    // "Als Bild speichern" to a given file, replaced only by the whole image.
    FileResult SaveImage(const QString& path);
    // "Exportieren…" of the range shown to a given file, away from the
    // window thread (a year takes seconds); Exported tells the end, a
    // failure also goes to the error report.
    void ExportShown(const QString& path);
    bool IsExporting() const { return exporting_; }
    void SetSaveNamePrompt(SaveNamePrompt prompt) { prompt_ = std::move(prompt); }
    // Where a test can step in before each decimation reads the lines.
    void SetBeforeReading(std::function<void(const std::atomic<bool>&)> hook) { beforeReading_ = std::move(hook); }

    RecordingChart& Chart() { return *chart_; }
    bool IsDrawing() const { return runner_.IsRunning(); }
    // Cancels the drawing and the export and waits until nothing reads the
    // file's bytes.
    void Stop();

signals:
    // A decimation arrived and is on the screen.
    void Drawn();
    // The export ended; the operator's text of its failure, empty on success.
    void Exported(const QString& error);

private:
    void Redecimate();
    void TakeLines();
    void ShowProgress();
    QString AskSaveName(const QString& title, const QString& filter) const;
    void FinishExport(const FileResult& exported);
    void ShowBusy(bool busy);

    std::unique_ptr<Ui::MessDiagramm> ui_;
    RecordingTableModel& model_;
    const MonitorSettings& settings_;
    ErrorReport report_;
    SaveNamePrompt prompt_;
    std::function<void(const std::atomic<bool>&)> beforeReading_;
    RecordingChart* chart_ = nullptr;
    QProgressBar* progress_ = nullptr;
    DecimationRunner runner_;
    QTimer progressTimer_;
    qint64 gapSeconds_ = 0;
    bool hasTimes_ = false;
    bool refreshing_ = false;
    bool exporting_ = false;
    std::atomic<bool> exportCancel_ {false};
    std::jthread exporter_;
    qint64 lastDrawingMs_ = 0;
};

}  // namespace rmk40
