#include "app/recording/RecordingChartWindow.h"

#include "app/platform/ShownFileResult.h"
#include "app/recording/RecordingExport.h"
#include "app/recording/RecordingTableModel.h"
#include "app/recording/RecordingTimeSearch.h"
#include "app/settings/FileReplace.h"

#include "ui_MessDiagramm.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>

namespace rmk40 {

namespace {

constexpr int ProgressAfterMs = 500;
constexpr int ProgressPollMs = 100;
// The chart follows the recording on its own only while drawing it again is
// cheap; a view of months would otherwise read the file every few seconds.
constexpr qint64 FollowAloneBelowMs = 150;

// A name given without an extension gets the one its filter names
// ("PNG-Bild (*.png)"): the file would otherwise not open as what it is.
QString WithFilterSuffix(const QString& path, const QString& filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    const QRegularExpressionMatch suffix = pattern.match(filter);
    if (path.isEmpty() || !suffix.hasMatch() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + suffix.captured(1);
}

// The status of the lines left out of the chart; empty when there are none.
QString UnreadableText(qint64 lines)
{
    if (lines <= 0)
        return {};
    if (lines == 1)
        return QCoreApplication::translate("MessDiagramm", "1 Zeile nicht lesbar");
    return QCoreApplication::translate("MessDiagramm", "%1 Zeilen nicht lesbar").arg(lines);
}

std::array<ChannelBand, RecordingChannelCount> BandsOf(const MonitorSettings& s)
{
    return {ChannelBand {s.TempMin, s.TempMax}, ChannelBand {s.HumMin, s.HumMax}, ChannelBand {s.P1Min, s.P1Max},
            ChannelBand {s.P2Min, s.P2Max}, ChannelBand {s.P3Min, s.P3Max}};
}

}  // namespace

RecordingChartWindow::RecordingChartWindow(RecordingTableModel& model, const MonitorSettings& settings,
                                           ErrorReport report, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::MessDiagramm>()),
      model_(model),
      settings_(settings),
      report_(std::move(report))
{
    ui_->setupUi(this);
    layout()->activate();  // placed before the first showing, like the designed windows
    chart_ = ui_->Chart;
    progress_ = ui_->Progress;
    progress_->setRange(0, 100);
    const std::array<QCheckBox*, RecordingChannelCount> series {ui_->Series0, ui_->Series1, ui_->Series2, ui_->Series3,
                                                                ui_->Series4};
    for (int channel = 0; channel < RecordingChannelCount; ++channel)
        connect(series[static_cast<std::size_t>(channel)], &QCheckBox::toggled, this,
                [this, channel](bool on) { chart_->SetSeriesVisible(channel, on); });
    connect(ui_->AllesZeigen, &QPushButton::clicked, chart_, &RecordingChart::ShowAll);
    connect(ui_->Aktualisieren, &QPushButton::clicked, this, &RecordingChartWindow::Refresh);
    connect(ui_->AlsBild, &QPushButton::clicked, this, [this] {
        const QString path = AskSaveName(QCoreApplication::translate("MessDiagramm", "Als Bild speichern"),
                                         QCoreApplication::translate("MessDiagramm", "PNG-Bild (*.png)"));
        if (path.isEmpty())
            return;
        if (const FileResult saved = SaveImage(path); !saved && report_)
            report_(saved);
    });
    connect(ui_->Exportieren, &QPushButton::clicked, this, [this] {
        const QString path = AskSaveName(QCoreApplication::translate("MessDiagramm", "Exportieren"),
                                         QCoreApplication::translate("MessDiagramm", "CSV-Datei (*.csv)"));
        if (!path.isEmpty())
            ExportShown(path);
    });
    connect(ui_->Schliessen, &QPushButton::clicked, this, &QDialog::accept);

    prompt_ = [this](const QString& title, const QString& filter) {
        return QFileDialog::getSaveFileName(this, title, QString(), filter);
    };
    connect(chart_, &RecordingChart::ViewChanged, this, &RecordingChartWindow::Redecimate);
    connect(chart_, &RecordingChart::ColumnsChanged, this, &RecordingChartWindow::Redecimate);
    connect(&runner_, &DecimationRunner::Finished, this, [this](const Decimation& decimation) {
        lastDrawingMs_ = runner_.ElapsedMs();
        progressTimer_.stop();
        ShowBusy(exporting_);
        chart_->SetDecimation(decimation);
        ui_->Unlesbar->setText(UnreadableText(decimation.unreadable));
        emit Drawn();
    });
    progressTimer_.setInterval(ProgressPollMs);
    connect(&progressTimer_, &QTimer::timeout, this, &RecordingChartWindow::ShowProgress);
    connect(&model_, &RecordingTableModel::LinesChanged, this, [this] {
        if (isVisible() && (refreshing_ || lastDrawingMs_ < FollowAloneBelowMs))
            TakeLines();
    });
}

RecordingChartWindow::~RecordingChartWindow()
{
    exportCancel_ = true;  // the thread is joined with its member
}

void RecordingChartWindow::ShowRecording()
{
    show();
    raise();
    TakeLines();
    chart_->ShowAll();
}

void RecordingChartWindow::Refresh()
{
    // A change comes back through LinesChanged; an unchanged file is taken
    // again all the same, for lines the chart left to this button.
    refreshing_ = true;
    const RecordingLines::RefreshResult result = model_.Refresh();
    refreshing_ = false;
    if (result == RecordingLines::RefreshResult::Unchanged || result == RecordingLines::RefreshResult::NotOpened)
        TakeLines();
}

// Takes the lines as the model has them now: the span, and the pause
// threshold from the recording's own interval. A view that reached the end
// of the recording follows it as it grows.
void RecordingChartWindow::TakeLines()
{
    const RecordingLines& lines = model_.Lines();
    const std::optional<std::pair<qint64, qint64>> span = RecordingTimeSpan(lines);
    const bool hadTimes = hasTimes_;
    hasTimes_ = span.has_value();
    chart_->SetBands(BandsOf(settings_));
    if (!span) {
        chart_->SetFullSpan(0, 0);
        chart_->SetDecimation(Decimation {});
        ui_->Unlesbar->clear();
        return;
    }
    const bool following = chart_->ViewTo() >= chart_->FullTo() && chart_->FullTo() > chart_->FullFrom();
    // A recording that had no times (emptied, being rewritten) is shown whole
    // when it has them again.
    const bool whole = !hadTimes || (following && chart_->ViewFrom() <= chart_->FullFrom());
    const qint64 shown = chart_->ViewTo() - chart_->ViewFrom();
    gapSeconds_ = GapThreshold(TypicalStep(lines));
    chart_->SetFullSpan(span->first, span->second);
    if (whole)
        chart_->SetView(span->first, span->second);
    else if (following)
        chart_->SetView(std::max(span->first, span->second - shown), span->second);
    Redecimate();
}

void RecordingChartWindow::Redecimate()
{
    if (!hasTimes_)
        return;
    const RecordingLines& lines = model_.Lines();
    DecimationRequest request;
    request.file = lines.File();
    request.from = chart_->ViewFrom();
    request.to = chart_->ViewTo();
    // The first line is the grid's fixed row, not a damaged line. Damaged
    // lines before the first time and after the last belong to the ends of
    // the recording.
    const bool fromStart = request.from <= chart_->FullFrom();
    const bool toEnd = request.to >= chart_->FullTo();
    request.begin = lines.LineStart(fromStart ? 1 : std::max<qsizetype>(1, FirstLineFrom(lines, request.from)));
    request.end = toEnd ? lines.ByteSize() : lines.LineStart(FirstLineFrom(lines, request.to + 1));
    request.columns = chart_->PlotColumns();
    request.gapSeconds = gapSeconds_;
    request.beforeReading = beforeReading_;
    runner_.Start(std::move(request));
    progressTimer_.start();
}

QString RecordingChartWindow::AskSaveName(const QString& title, const QString& filter) const
{
    return WithFilterSuffix(prompt_(title, filter), filter);
}

void RecordingChartWindow::ShowProgress()
{
    if (!runner_.IsRunning()) {
        progressTimer_.stop();
        ShowBusy(exporting_);
        return;
    }
    if (runner_.ElapsedMs() < ProgressAfterMs || exporting_)
        return;
    progress_->setValue(static_cast<int>(runner_.Progress() * 100));
    progress_->show();
}

void RecordingChartWindow::Stop()
{
    runner_.Halt();
    exportCancel_ = true;
    if (exporter_.joinable())
        exporter_.join();
    if (exporting_) {
        exporting_ = false;
        ui_->Exportieren->setEnabled(true);
        ShowBusy(false);
    }
    progressTimer_.stop();
    progress_->hide();
    hasTimes_ = false;
    chart_->SetDecimation(Decimation {});
    ui_->Unlesbar->clear();
}

FileResult RecordingChartWindow::SaveImage(const QString& path)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!chart_->grab().save(&buffer, "PNG"))
        return FileResult::CannotWrite(path.toStdString());
    FileReplacement replacement(QFile::encodeName(path).toStdString());
    if (replacement.Write(std::string_view(png.constData(), static_cast<std::size_t>(png.size())))
        && replacement.Commit(std::nullopt))
        return {};
    return FileResult::CannotWrite(path.toStdString(), replacement.SystemError());
}

void RecordingChartWindow::ExportShown(const QString& path)
{
    if (exporting_)
        return;
    exporting_ = true;
    exportCancel_ = false;
    ui_->Exportieren->setEnabled(false);
    ShowBusy(true);
    ExportRange range = ExportRangeOf(model_.Lines(), chart_->ViewFrom(), chart_->ViewTo());
    // The window joins the thread before it goes, so it is alive here; a
    // report still queued when it goes is dropped with it.
    exporter_ = std::jthread([this, range = std::move(range), path] {
        FileResult exported = ExportRecording(range, path, &exportCancel_);
        QMetaObject::invokeMethod(
            this, [this, exported = std::move(exported)] { FinishExport(exported); }, Qt::QueuedConnection);
    });
}

void RecordingChartWindow::FinishExport(const FileResult& exported)
{
    if (!exporting_)
        return;  // stopped meanwhile
    if (exporter_.joinable())
        exporter_.join();
    exporting_ = false;
    ui_->Exportieren->setEnabled(true);
    ShowBusy(false);
    if (!exported && report_)
        report_(exported);
    emit Exported(ShownText(exported));
}

// An export shows the progress bar running without a share.
void RecordingChartWindow::ShowBusy(bool busy)
{
    progress_->setRange(0, busy ? 0 : 100);
    progress_->setVisible(busy || (runner_.IsRunning() && runner_.ElapsedMs() >= ProgressAfterMs));
}

}  // namespace rmk40
