/*
 * Binds each name edit to one cabinet input in a table that is built once in the constructor.
 * Reading, disabling and writing all walk this table, so its order is also the order of the
 * exchanges with the cabinet. ShowNames has to come before NameSetClick, because it stores the
 * cabinet pointer that the slot writes through.
 */
#include "app/setup/PNames.h"

#include "app/platform/DesignChild.h"
#include "app/platform/WireText.h"
#include "app/setup/DialogGlyphs.h"
#include "ui_PNames.h"

#include "cabinet/Device.h"

#include <string>

namespace rmk40 {
namespace {

// The edit's text as the cabinet takes it: Windows-1252, cut to its limit.
std::string DeviceName(const QString& text, int limit)
{
    // Converting comes before cutting because the limit is applied to the Windows-1252 bytes, not
    // to the UTF-16 text.
    std::string name = ToWindows1252(text);
    if (name.size() > static_cast<std::size_t>(limit))
        name.resize(static_cast<std::size_t>(limit));
    return name;
}

}  // namespace

TPName::TPName(QWidget* parent) : ButtonsOnlyDialog(parent), ui_(std::make_unique<Ui::TPName>())
{
    // Creates the edits and buttons that the table and the connections below refer to, so it has
    // to run first.
    ui_->setupUi(this);
    // The ten named alarm sources in their slots' order, then the two
    // contacts that only the device keeps a name for.
    for (const AlarmSource* source : NameSlotSources())
        rows_.push_back({DesignChild<QLineEdit>(*this, source->NameEdit), *NamedInputOf(*source)});
    rows_.push_back({ui_->SecName, NamedInput::Security});
    rows_.push_back({ui_->DoorName, NamedInput::Door});
    ShowInformationPicture(*ui_->Image1);
    SetConfirmGlyph(*ui_->NameSet);
    SetAbortGlyph(*ui_->BitBtn2);
    connect(ui_->NameSet, &QPushButton::clicked, this, &TPName::NameSetClick);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TPName::~TPName() = default;

bool TPName::ShowNames(Device& cabinet)
{
    cabinet_ = &cabinet;
    // QLineEdit also cuts text it already holds when the new limit is shorter.
    for (const NameRow& row : rows_)
        row.Edit->setMaxLength(cabinet.NameLimit());
    if (!cabinet.DemoMode())
        ReadDeviceNames();
    return exec() != QDialog::Rejected;
}

void TPName::ReadDeviceNames()
{
    const AlarmStatus status = cabinet_->ReadAlarmStatus();
    for (const NameRow& row : rows_)
        row.Edit->setText(AnsweredText(cabinet_->ReadName(row.Input)));
    for (const NameRow& row : rows_)
        if (status.Absent(StatusSourceOf(row.Input).Position))
            row.Edit->setEnabled(false);
    // Phase indexes start at 0, so 2 is phase 3.
    if (!status.PhaseAbsent(2))
        ui_->P3Name->setEnabled(true);
}

void TPName::NameSetClick()
{
    // Without an earlier ShowNames there is no cabinet: nothing is written, and the dialog still
    // closes as confirmed.
    if (cabinet_ != nullptr)
        for (const NameRow& row : rows_)
            row.Edit->setText(
                AnsweredText(cabinet_->WriteName(row.Input, DeviceName(row.Edit->text(), cabinet_->NameLimit()))));
    accept();
}

}  // namespace rmk40
