#include "app/setup/PNames.h"

#include "app/platform/WireText.h"
#include "app/settings/MonitorSettings.h"
#include "app/settings/NameCache.h"
#include "app/settings/TextBuffer.h"
#include "app/setup/DialogGlyphs.h"
#include "ui_PNames.h"

#include "cabinet/Device.h"

#include <string>

namespace rmk40 {
namespace {

// One edit of the dialog, in the order the names are written to the device,
// with the heading of its group where its own caption ("1", "Batterie:")
// does not say which input it names.
struct NameRow {
    QLineEdit* Ui::TPName::*Edit;
    NamedInput Input;
    QLabel* Ui::TPName::*Group;
};

constexpr NameRow kNameRows[] = {
    {&Ui::TPName::P1Name, NamedInput::Phase1, &Ui::TPName::Label1},
    {&Ui::TPName::P2Name, NamedInput::Phase2, &Ui::TPName::Label1},
    {&Ui::TPName::P3Name, NamedInput::Phase3, &Ui::TPName::Label1},
    {&Ui::TPName::D1Name, NamedInput::Digital1, &Ui::TPName::Label5},
    {&Ui::TPName::D2Name, NamedInput::Digital2, &Ui::TPName::Label5},
    {&Ui::TPName::D3Name, NamedInput::Digital3, &Ui::TPName::Label5},
    {&Ui::TPName::B1Name, NamedInput::Ups1Battery, &Ui::TPName::Label12},
    {&Ui::TPName::M1Name, NamedInput::Ups1Mains, &Ui::TPName::Label12},
    {&Ui::TPName::B2Name, NamedInput::Ups2Battery, &Ui::TPName::Label15},
    {&Ui::TPName::M2Name, NamedInput::Ups2Mains, &Ui::TPName::Label15},
    {&Ui::TPName::SecName, NamedInput::Security, nullptr},
    {&Ui::TPName::DoorName, NamedInput::Door, nullptr},
};

// "Phasen:" reads as "Phasen".
QString WithoutColon(QString text)
{
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

// The caption whose buddy the edit is, as the screen shows it.
QString CaptionOf(const QWidget& dialog, const QLineEdit& edit)
{
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (label->buddy() == &edit)
            return WithoutColon(label->text());
    return {};
}

// The edit's text as the device takes it: Windows-1252, cut to the request's limit.
std::string DeviceName(const QString& text)
{
    std::string name = ToWindows1252(text);
    if (name.size() > static_cast<std::size_t>(DeviceNameLimit))
        name.resize(DeviceNameLimit);
    return name;
}

}  // namespace

TPName::TPName(MonitorSettings& settings, Device& device, QWidget* parent)
    : ButtonsOnlyDialog(parent), ui_(std::make_unique<Ui::TPName>()), settings_(settings), device_(device)
{
    ui_->setupUi(this);
    ShowInformationPicture(*ui_->Image1);
    SetConfirmGlyph(*ui_->NameSet);
    SetAbortGlyph(*ui_->BitBtn2);
    connect(ui_->NameSet, &QPushButton::clicked, this, &TPName::NameSetClick);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    NameEditsForScreenReaders();
}

// An edit reads as its group and its caption ("USV 1 Batterie"), not as the
// bare number beside it.
void TPName::NameEditsForScreenReaders()
{
    for (const NameRow& row : kNameRows) {
        QLineEdit* edit = (*ui_).*row.Edit;
        const QString caption = CaptionOf(*this, *edit);
        edit->setAccessibleName(row.Group ? WithoutColon(((*ui_).*row.Group)->text()) + QLatin1Char(' ') + caption
                                          : caption);
    }
}

TPName::~TPName() = default;

bool TPName::ShowNames(bool demoMode)
{
    demoMode_ = demoMode;
    const int limit = demoMode ? static_cast<int>(InputNameSize - 1) : DeviceNameLimit;
    for (const NameRow& row : kNameRows)
        ((*ui_).*row.Edit)->setMaxLength(limit);
    if (!demoMode)
        ReadDeviceNames();
    return exec() != QDialog::Rejected;
}

void TPName::ReadDeviceNames()
{
    const AlarmStatus status = device_.ReadAlarmStatus();
    for (const NameRow& row : kNameRows)
        ((*ui_).*row.Edit)->setText(AnsweredText(device_.ReadName(row.Input)));
    for (const NameRow& row : kNameRows)
        if (status.Absent(StatusSourceOf(row.Input).Position))
            ((*ui_).*row.Edit)->setEnabled(false);
    if (!status.PhaseAbsent(2))
        ui_->P3Name->setEnabled(true);
}

void TPName::NameSetClick()
{
    if (demoMode_)
        FillNameCache();
    else
        WriteDeviceNames();
    accept();
}

void TPName::WriteDeviceNames()
{
    for (const NameRow& row : kNameRows) {
        QLineEdit* edit = (*ui_).*row.Edit;
        const std::string name = DeviceName(edit->text());
        edit->setText(AnsweredText(device_.WriteName(row.Input, name)));
    }
}

// A cache entry holds 31 bytes; CopyText cuts a longer text.
void TPName::FillNameCache()
{
    for (const NameRow& row : kNameRows)
        if (const CachedName entry = NameCacheEntry(StatusSourceOf(row.Input)))
            CopyText(settings_.*entry, ToWindows1252(((*ui_).*row.Edit)->text()));
}

}  // namespace rmk40
