#include "app/setup/PNames.h"

#include "app/platform/DesignChild.h"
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
    // The ten named alarm sources in their slots' order, then the two
    // contacts that only the device keeps a name for.
    for (const AlarmSource* source : NameSlotSources())
        rows_.push_back({DesignChild<QLineEdit>(*this, source->NameEdit), *NamedInputOf(*source), source});
    rows_.push_back({ui_->SecName, NamedInput::Security, nullptr});
    rows_.push_back({ui_->DoorName, NamedInput::Door, nullptr});
    ShowInformationPicture(*ui_->Image1);
    SetConfirmGlyph(*ui_->NameSet);
    SetAbortGlyph(*ui_->BitBtn2);
    connect(ui_->NameSet, &QPushButton::clicked, this, &TPName::NameSetClick);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TPName::~TPName() = default;

bool TPName::ShowNames(bool demoMode)
{
    demoMode_ = demoMode;
    const int limit = demoMode ? static_cast<int>(InputNameSize - 1) : DeviceNameLimit;
    for (const NameRow& row : rows_)
        row.Edit->setMaxLength(limit);
    if (!demoMode)
        ReadDeviceNames();
    return exec() != QDialog::Rejected;
}

void TPName::ReadDeviceNames()
{
    const AlarmStatus status = device_.ReadAlarmStatus();
    for (const NameRow& row : rows_)
        row.Edit->setText(AnsweredText(device_.ReadName(row.Input)));
    for (const NameRow& row : rows_)
        if (status.Absent(StatusSourceOf(row.Input).Position))
            row.Edit->setEnabled(false);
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
    for (const NameRow& row : rows_)
        row.Edit->setText(AnsweredText(device_.WriteName(row.Input, DeviceName(row.Edit->text()))));
}

// A cache entry holds 31 bytes; CopyText cuts a longer text.
void TPName::FillNameCache()
{
    for (const NameRow& row : rows_)
        if (row.Cached)
            if (const auto entry = NameCacheEntry(settings_, *row.Cached))
                CopyText(*entry, ToWindows1252(row.Edit->text()));
}

}  // namespace rmk40
