#include "app/setup/AlAkt.h"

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

#include "cabinet/Device.h"

#include <utility>

namespace rmk40 {
namespace {

// The chooser titles of the rows whose source has a fixed caption; the
// others take the source's name-cache entry.
std::string_view FixedTitle(const AlarmSource& source)
{
    switch (source.Kind) {
    case AlarmSourceKind::Temperature: return "Ext. Datei für Temperaturalarm";
    case AlarmSourceKind::Humidity: return "Ext. Datei für Feuchtigkeitsalarm";
    default: return "Sicherheitsalarm";
    }
}

// The device's names for the input rows are read in this order.
constexpr NamedInput kNameReadOrder[] = {
    NamedInput::Phase1,      NamedInput::Phase2,    NamedInput::Phase3,      NamedInput::Digital1,
    NamedInput::Digital2,    NamedInput::Digital3,  NamedInput::Ups1Battery, NamedInput::Ups1Mains,
    NamedInput::Ups2Battery, NamedInput::Ups2Mains,
};

const AlarmSource& SourceOfRow(std::size_t row)
{
    return *SourceAt(ReactionRowDefinitions[row].StatusPosition);
}

const char* const kProgramFilter = "ausführbare Dateien|*.BAT; *.EXE; *.COM";

// The design's entry first; on Linux, where programs rarely carry those
// endings, the chooser opens on the files with the execute bit.
ChooserFilters ProgramFileFilters()
{
    ChooserFilters filters;
    filters.nameFilters = QtNameFilters(QString::fromUtf8(kProgramFilter));
    filters.executablesOnly = QStringLiteral("Programme mit Ausführungsrecht (*)");
    filters.nameFilters.append(filters.executablesOnly);
    filters.nameFilters.append(QStringLiteral("Alle Dateien (*)"));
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

QString CachedText(const MonitorSettings& settings, CachedName name)
{
    return FromWindows1252(TextOf(settings.*name));
}

}  // namespace

TForm3::TForm3(MonitorSettings& settings, AlarmStateTable& alarmState, Device& device, FileChooser& chooser,
               QWidget* parent)
    : ButtonsOnlyDialog(parent),
      ui_(std::make_unique<Ui::TForm3>()),
      settings_(settings),
      alarmState_(alarmState),
      device_(device),
      chooser_(chooser)
{
    ui_->setupUi(this);
    rows_ = {{
        {ui_->TLabel, ui_->TempReaktio, ui_->Button1, ui_->TA},
        {ui_->HLabel, ui_->HumReaktio, ui_->Button2, ui_->HA},
        {ui_->P1Label, ui_->P1Reaktio, ui_->Button3, ui_->P1A},
        {ui_->P2Label, ui_->P2Reaktio, ui_->Button4, ui_->P2A},
        {ui_->P3Label, ui_->P3Reaktio, ui_->Button5, ui_->P3A},
        {ui_->D1Label, ui_->D1Reaktio, ui_->Button6, ui_->D1A},
        {ui_->D2Label, ui_->D2Reaktio, ui_->Button7, ui_->D2A},
        {ui_->D3Label, ui_->D3Reaktio, ui_->Button8, ui_->D3A},
        {ui_->SLabel, ui_->SecReaktio, ui_->Button9, ui_->SA},
        {ui_->M1Label, ui_->USVM1Reaktio, ui_->Button10, ui_->M1A},
        {ui_->B1Label, ui_->USVB1Reaktio, ui_->Button11, ui_->B1A},
        {ui_->M2Label, ui_->USVM2Reaktio, ui_->Button12, ui_->M2A},
        {ui_->B2Label, ui_->USVB2Reaktio, ui_->Button13, ui_->B2A},
    }};
    // A program text must fit its buffer; one character is one Windows-1252 byte.
    for (const RowControls& row : rows_)
        row.Edit->setMaxLength(static_cast<int>(ReactionProgramSize - 1));
    NameRowsForScreenReaders();

    ShowInformationPicture(*ui_->Image1);
    SetConfirmGlyph(*ui_->Setzen);
    SetAbortGlyph(*ui_->BitBtn1);
    connect(ui_->Setzen, &QPushButton::clicked, this, &TForm3::SetzenClick);
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    void (TForm3::*const browse[ReactionRowCount])() = {
        &TForm3::Button1Click,  &TForm3::Button2Click,  &TForm3::Button3Click,  &TForm3::Button4Click,
        &TForm3::Button5Click,  &TForm3::Button6Click,  &TForm3::Button7Click,  &TForm3::Button8Click,
        &TForm3::Button9Click,  &TForm3::Button10Click, &TForm3::Button11Click, &TForm3::Button12Click,
        &TForm3::Button13Click,
    };
    for (std::size_t row = 0; row < ReactionRowCount; ++row)
        connect(rows_[row].Browse, &QPushButton::clicked, this, browse[row]);
}

TForm3::~TForm3() = default;

bool TForm3::ShowReactions(bool demoMode)
{
    if (!demoMode) {
        alarmState_.fill(0);
        EnablePresentInputs();
        ShowDeviceNames();
    } else {
        ShowCachedNames();
    }
    NameRowsForScreenReaders();
    ShowTable();
    return exec() != QDialog::Rejected;
}

void TForm3::EnablePresentInputs()
{
    const AlarmStatus status = device_.ReadAlarmStatus();
    for (std::size_t row = 0; row < ReactionRowCount; ++row)
        rows_[row].Switch->setEnabled(!status.Absent(ReactionRowDefinitions[row].StatusPosition));
}

// The device's names for the input rows, read in the device's own order.
void TForm3::ShowDeviceNames()
{
    for (const NamedInput input : kNameReadOrder) {
        const QString name = AnsweredText(device_.ReadName(input));
        for (std::size_t row = 0; row < ReactionRowCount; ++row)
            if (NamedInputOf(SourceOfRow(row)) == input)
                ShowFitted(*rows_[row].Label, name);
    }
}

void TForm3::ShowCachedNames()
{
    for (std::size_t row = 0; row < ReactionRowCount; ++row)
        if (const CachedName entry = NameCacheEntry(SourceOfRow(row)))
            ShowFitted(*rows_[row].Label, CachedText(settings_, entry));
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
        row.Switch->setAccessibleName(caption + QStringLiteral(" Ausführung"));
        row.Browse->setAccessibleName(QStringLiteral("Programm wählen: ") + caption);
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
    if (const CachedName entry = NameCacheEntry(source))
        return CachedText(settings_, entry);
    const std::string_view title = FixedTitle(source);
    return QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
}

// The working directory is restored also after a cancel: the chooser may have
// changed it while the operator looked around.
void TForm3::BrowseRow(std::size_t row)
{
    const WorkingDirectoryKeeper keeper;
    const std::optional<QString> path = chooser_.ChooseFile(this, ChooserTitle(row), ProgramFileFilters());
    if (path)
        rows_[row].Edit->setText(ProgramCommandLine(*path, rows_[row].Edit->maxLength()));
}

void TForm3::Button1Click()
{
    BrowseRow(0);
}
void TForm3::Button2Click()
{
    BrowseRow(1);
}
void TForm3::Button3Click()
{
    BrowseRow(2);
}
void TForm3::Button4Click()
{
    BrowseRow(3);
}
void TForm3::Button5Click()
{
    BrowseRow(4);
}
void TForm3::Button6Click()
{
    BrowseRow(5);
}
void TForm3::Button7Click()
{
    BrowseRow(6);
}
void TForm3::Button8Click()
{
    BrowseRow(7);
}
void TForm3::Button9Click()
{
    BrowseRow(8);
}
void TForm3::Button10Click()
{
    BrowseRow(9);
}
void TForm3::Button11Click()
{
    BrowseRow(10);
}
void TForm3::Button12Click()
{
    BrowseRow(11);
}
void TForm3::Button13Click()
{
    BrowseRow(12);
}

}  // namespace rmk40
