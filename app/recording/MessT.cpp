#include "app/recording/MessT.h"

#include "app/recording/RecordingChartWindow.h"
#include "app/recording/RecordingGridPage.h"
#include "app/recording/RecordingTableModel.h"
#include "ui_MessT.h"

#include <QCloseEvent>
#include <QHeaderView>

#include <utility>

namespace rmk40 {

namespace {

constexpr int RowHeight = 18;
constexpr int FirstColumnWidth = 82;
constexpr int ColumnWidth = 88;
// How often the open viewer looks for lines the recording appended.
constexpr int RefreshMs = 2000;

}  // namespace

TMessTab::TMessTab(MonitorSettings& settings, ErrorReport report, QString path, QWidget* parent)
    : ButtonsOnlyDialog(parent),
      ui_(std::make_unique<Ui::TMessTab>()),
      model_(new RecordingTableModel(this)),
      page_(new RecordingGridPage(*model_, this)),
      settings_(settings),
      report_(report),
      chart_(new RecordingChartWindow(*model_, settings, std::move(report), this)),
      file_(std::move(path))
{
    ui_->setupUi(this);
    setFixedSize(size());
    SetUpGrid();
    connect(ui_->MLogOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->Clear, &QPushButton::clicked, this, &TMessTab::ClearTab);
    connect(ui_->Diagramm, &QPushButton::clicked, this, &TMessTab::ShowChart);
    refreshTimer_.setInterval(RefreshMs);
    connect(&refreshTimer_, &QTimer::timeout, this, &TMessTab::Refresh);
}

TMessTab::~TMessTab() = default;

void TMessTab::SetUpGrid()
{
    QTableView& grid = *ui_->MessLog;
    page_->Attach(grid, *ui_->MessLogScroll);
    grid.verticalHeader()->hide();  // no fixed column
    // Fixed row heights keep a long recording cheap: the view never measures
    // rows it does not show.
    grid.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid.verticalHeader()->setMinimumSectionSize(1);
    grid.verticalHeader()->setDefaultSectionSize(RowHeight);
    QHeaderView& fixedRow = *grid.horizontalHeader();
    fixedRow.setSectionResizeMode(QHeaderView::Fixed);
    fixedRow.setMinimumSectionSize(1);
    fixedRow.setFixedHeight(RowHeight);
    fixedRow.setHighlightSections(false);
    fixedRow.setSectionsClickable(false);
    fixedRow.setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fixedRow.setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; padding-left: 2px;"
                       " border: 0px; border-right: 1px solid gray; border-bottom: 1px solid gray; }")
            .arg(FixedRowColor().name()));
    for (int column = 0; column < RecordingTableModel::ColumnCount; ++column)
        grid.setColumnWidth(column, column == 0 ? FirstColumnWidth : ColumnWidth);
}

void TMessTab::LoadRecording(bool demoMode)
{
    demoMode_ = demoMode;
    ui_->Clear->setEnabled(!demoMode);
    ui_->Label1->setVisible(demoMode);
    model_->ClearCells();
    model_->Load(file_.Path());
    page_->SetFirst(0);
    refreshTimer_.start();
}

void TMessTab::ShowChart()
{
    chart_->ShowRecording();
}

void TMessTab::Refresh()
{
    model_->Refresh();
}

// The file is mapped: before it is emptied or the lines are dropped, the
// chart's background work must have stopped reading it.
void TMessTab::LetGoOfTheFile()
{
    refreshTimer_.stop();
    chart_->Stop();
    chart_->hide();
    model_->ClearCells();
}

void TMessTab::ShowRecording(bool demoMode)
{
    LoadRecording(demoMode);
    exec();
}

void TMessTab::ClearTab()
{
    if (!demoMode_) {
        LetGoOfTheFile();
        if (const FileResult cleared = file_.Clear(); cleared)
            settings_.RecordingActive = false;
        else if (report_)
            report_(cleared);
    }
    accept();
}

void TMessTab::done(int result)
{
    QDialog::done(result);
    // The snapshot is taken anew at the next opening; a long recording
    // should not stay in memory while the viewer is closed.
    LetGoOfTheFile();
}

void TMessTab::reject()
{
    accept();
}

}  // namespace rmk40
