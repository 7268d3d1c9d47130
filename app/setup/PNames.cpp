#include "app/setup/PNames.h"

#include "app/platform/WireText.h"
#include "app/settings/MonitorSettings.h"
#include "app/settings/TextBuffer.h"
#include "app/setup/AlarmStatusMarks.h"
#include "app/setup/DialogGlyphs.h"
#include "ui_PNames.h"

#include <rmk40.h>

#include <string>

namespace rmk40 {
namespace {

// One edit of the dialog, in the order the names are written to the device.
struct NameRow {
    QLineEdit* Ui::TPName::*Edit;
    const char* (*Call)(const char* name);               // empty name reads, any other writes
    int AbsentPosition;                                  // "X" here in the status: input absent
    char (MonitorSettings::*CachedName)[InputNameSize];  // null: not cached
};

const NameRow kNameRows[] = {
    {&Ui::TPName::P1Name, [](const char* name) { return RMK40PhaseName(0, name); }, 2, &MonitorSettings::NameP1},
    {&Ui::TPName::P2Name, [](const char* name) { return RMK40PhaseName(1, name); }, 3, &MonitorSettings::NameP2},
    {&Ui::TPName::P3Name, [](const char* name) { return RMK40PhaseName(2, name); }, 4, &MonitorSettings::NameP3},
    {&Ui::TPName::D1Name, [](const char* name) { return RMK40DigitalName(0, name); }, 11, &MonitorSettings::NameD1},
    {&Ui::TPName::D2Name, [](const char* name) { return RMK40DigitalName(1, name); }, 12, &MonitorSettings::NameD2},
    {&Ui::TPName::D3Name, [](const char* name) { return RMK40DigitalName(2, name); }, 13, &MonitorSettings::NameD3},
    {&Ui::TPName::B1Name, [](const char* name) { return RMK40BatteryName(0, name); }, 5, &MonitorSettings::NameBat1},
    {&Ui::TPName::M1Name, [](const char* name) { return RMK40MainName(0, name); }, 6, &MonitorSettings::NameMain1},
    {&Ui::TPName::B2Name, [](const char* name) { return RMK40BatteryName(1, name); }, 7, &MonitorSettings::NameBat2},
    {&Ui::TPName::M2Name, [](const char* name) { return RMK40MainName(1, name); }, 8, &MonitorSettings::NameMain2},
    {&Ui::TPName::SecName, [](const char* name) { return RMK40SecName(name); }, 14, nullptr},
    {&Ui::TPName::DoorName, [](const char* name) { return RMK40DoorName(name); }, 14, nullptr},
};

constexpr int kPhase3Position = 4;

QString DeviceText(const char* text)
{
    return FromWindows1252(text != nullptr ? text : "");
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

TPName::TPName(MonitorSettings& settings, QWidget* parent)
    : ButtonsOnlyDialog(parent), ui_(std::make_unique<Ui::TPName>()), settings_(settings)
{
    ui_->setupUi(this);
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
    for (const NameRow& row : kNameRows)
        ((*ui_).*row.Edit)->setMaxLength(limit);
    if (!demoMode)
        ReadDeviceNames();
    return exec() != QDialog::Rejected;
}

void TPName::ReadDeviceNames()
{
    const AbsentInputs absent = AbsentInputsOf(RMK40GetAlarms());
    for (const NameRow& row : kNameRows)
        ((*ui_).*row.Edit)->setText(DeviceText(row.Call("")));
    for (const NameRow& row : kNameRows)
        if (absent[row.AbsentPosition])
            ((*ui_).*row.Edit)->setEnabled(false);
    if (!absent[kPhase3Position])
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
        edit->setText(DeviceText(row.Call(name.c_str())));
    }
}

// A cache entry holds 31 bytes; CopyText cuts a longer text.
void TPName::FillNameCache()
{
    for (const NameRow& row : kNameRows)
        if (row.CachedName != nullptr)
            CopyText(settings_.*row.CachedName, ToWindows1252(((*ui_).*row.Edit)->text()));
}

}  // namespace rmk40
