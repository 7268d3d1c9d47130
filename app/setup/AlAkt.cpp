#include "app/setup/AlAkt.h"

#include "app/platform/DesignChild.h"
#include "app/platform/FittedCaption.h"
#include "app/platform/ProcessLauncher.h"
#include "app/platform/WireText.h"
#include "app/settings/MonitorSettings.h"
#include "app/settings/NameCache.h"
#include "app/settings/ReactionTable.h"
#include "app/settings/TextBuffer.h"
#include "app/setup/DialogGlyphs.h"
#include "app/setup/FileChooser.h"
#include "app/setup/OpenDialogFilter.h"
#include "app/setup/WorkingDirectoryKeeper.h"
#include "ui_AlAkt.h"

#include "cabinet/NameReads.h"

#include <QCoreApplication>

#include <utility>

namespace rmk40 {
namespace {

const AlarmSource& SourceOfRow(std::size_t row)
{
    return *ReactionRowSources()[row];
}

const char* const kProgramFilter = QT_TRANSLATE_NOOP("TForm3", "ausführbare Dateien|*.BAT; *.EXE; *.COM");

// The design's entry first; on Linux, where programs rarely carry those
// endings, the chooser opens on the files with the execute bit.
ChooserFilters ProgramFileFilters()
{
    ChooserFilters filters;
    filters.nameFilters = QtNameFilters(QCoreApplication::translate("TForm3", kProgramFilter));
    filters.executablesOnly = QCoreApplication::translate("TForm3", "Programme mit Ausführungsrecht (*)");
    filters.nameFilters.append(filters.executablesOnly);
    filters.nameFilters.append(QCoreApplication::translate("TForm3", "Alle Dateien (*)"));
#ifdef Q_OS_LINUX
    filters.selected = filters.executablesOnly;
#endif
    return filters;
}

// A path with blanks goes in quotes, so that arguments may follow, unless
// the quotes would not fit: the bare path still runs as one program.
QString ProgramCommandLine(const QString& path, int maxLength)
{
    const QString quoted = ProcessLauncher::CommandLineOf(path);
    return quoted.size() <= maxLength ? quoted : path;
}

}  // namespace

TForm3::TForm3(MonitorSettings& settings, std::function<void()> forgetAlarms, FileChooser& chooser, QWidget* parent)
    : ButtonsOnlyDialog(parent),
      ui_(std::make_unique<Ui::TForm3>()),
      settings_(settings),
      forgetAlarms_(std::move(forgetAlarms)),
      chooser_(chooser)
{
    ui_->setupUi(this);
    for (std::size_t row = 0; row < ReactionRowCount; ++row) {
        const AlarmSource& source = SourceOfRow(row);
        rows_[row]
            = {DesignChild<QLabel>(*this, source.ReactionLabel), DesignChild<QLineEdit>(*this, source.ReactionEdit),
               DesignChild<QPushButton>(*this, source.ReactionBrowse),
               DesignChild<QCheckBox>(*this, source.ReactionSwitch)};
    }
    // A program text must fit its buffer; one character is one Windows-1252 byte.
    for (const RowControls& row : rows_)
        row.Edit->setMaxLength(static_cast<int>(ReactionProgramSize - 1));
    NameRowsForScreenReaders();

    ShowInformationPicture(*ui_->Image1);
    SetConfirmGlyph(*ui_->Setzen);
    SetAbortGlyph(*ui_->BitBtn1);
    connect(ui_->Setzen, &QPushButton::clicked, this, &TForm3::SetzenClick);
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    for (std::size_t row = 0; row < ReactionRowCount; ++row)
        connect(rows_[row].Browse, &QPushButton::clicked, this, [this, row] { BrowseClick(row); });
}

TForm3::~TForm3() = default;

bool TForm3::ShowReactions(Device& cabinet)
{
    if (forgetAlarms_)
        forgetAlarms_();
    EnablePresentInputs(cabinet);
    ShowDeviceNames(cabinet);
    NameRowsForScreenReaders();
    ShowTable();
    return exec() != QDialog::Rejected;
}

void TForm3::EnablePresentInputs(Device& cabinet)
{
    const AlarmStatus status = cabinet.ReadAlarmStatus();
    for (std::size_t row = 0; row < ReactionRowCount; ++row)
        rows_[row].Switch->setEnabled(!status.Absent(SourceOfRow(row).Position));
}

// The cabinet's names for the input rows, read in the order of the name slots.
void TForm3::ShowDeviceNames(Device& cabinet)
{
    for (const AnsweredName& name : ReadNames(cabinet, NameSlotSources()))
        ShowFitted(*rows_[static_cast<std::size_t>(name.Source->ReactionRow)].Label, AnsweredText(name.Name));
}

// An edit reads as its row's caption, the switch, which shows no text, as the
// caption and its column, the "..." button as what it does for the row. Set
// from the caption rather than by a buddy, which would take an "&" in a
// device name for a shortcut.
void TForm3::NameRowsForScreenReaders()
{
    for (const RowControls& row : rows_) {
        QString caption = row.Label->text();
        row.Edit->setAccessibleName(caption);
        if (caption.endsWith(QLatin1Char(':')))
            caption.chop(1);
        row.Switch->setAccessibleName(QCoreApplication::translate("TForm3", "%1 Ausführung").arg(caption));
        row.Browse->setAccessibleName(QCoreApplication::translate("TForm3", "Programm wählen: %1").arg(caption));
    }
}

void TForm3::ShowTable()
{
    const auto table = ReactionTable(std::as_const(settings_));
    for (std::size_t row = 0; row < ReactionRowCount; ++row) {
        rows_[row].Edit->setText(FromWindows1252(table[row].ProgramText()));
        rows_[row].Switch->setChecked(table[row].Enabled);
    }
}

void TForm3::SetzenClick()
{
    const auto table = ReactionTable(settings_);
    for (std::size_t row = 0; row < ReactionRowCount; ++row)
        CopyText(table[row].Program, ToWindows1252(rows_[row].Edit->text()));
    for (std::size_t row = 0; row < ReactionRowCount; ++row)
        table[row].Enabled = rows_[row].Switch->isChecked();
    accept();
}

QString TForm3::ChooserTitle(std::size_t row) const
{
    const AlarmSource& source = SourceOfRow(row);
    if (const auto entry = NameCacheEntry(settings_, source))
        return FromWindows1252(TextOf(*entry));
    return FromWindows1252(source.ChooserTitle);
}

// The working directory is restored also after a cancel: the chooser may have
// changed it while the operator looked around.
void TForm3::BrowseClick(std::size_t row)
{
    const WorkingDirectoryKeeper keeper;
    const std::optional<QString> path = chooser_.ChooseFile(this, ChooserTitle(row), ProgramFileFilters());
    if (path)
        rows_[row].Edit->setText(ProgramCommandLine(*path, rows_[row].Edit->maxLength()));
}

}  // namespace rmk40
