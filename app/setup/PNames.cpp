/*
 * Shows the names of the cabinet's inputs for editing and writes them back. The constructor builds
 * rows_, which pairs each edit with its input, and reading, writing and showing the answers all
 * follow its order. ShowNames remembers the cabinet and, outside demo mode, reads the names from
 * it. NameSetClick collects the texts, writes them at once or through the write queue, and shows
 * what came back before closing. Without an earlier ShowNames it just closes the dialog.
 */
#include "app/setup/PNames.h"

#include "app/platform/DesignChild.h"
#include "app/platform/QueuedWrite.h"
#include "app/platform/WireText.h"
#include "app/setup/DialogGlyphs.h"
#include "ui_PNames.h"

#include "cabinet/Device.h"

#include <QCoreApplication>

#include <string>

namespace rmk40 {
namespace {

// The edit's text as the cabinet takes it: Windows-1252, cut to its limit.
std::string DeviceName(const QString& text, int limit)
{
    // The cut follows the conversion because the limit is applied to bytes, one per character in
    // Windows-1252: with a limit of 8, a text of 10 characters keeps the first 8.
    std::string name = ToWindows1252(text);
    if (name.size() > static_cast<std::size_t>(limit))
        name.resize(static_cast<std::size_t>(limit));
    return name;
}

// Adds one answer per name, a failed one included, so that answer i belongs to row i; ShowWritten
// relies on this.
std::vector<Answer<std::string>> WriteNames(Device& cabinet,
                                            const std::vector<std::pair<NamedInput, std::string>>& names)
{
    std::vector<Answer<std::string>> written;
    for (const auto& [input, name] : names)
        written.push_back(cabinet.WriteName(input, name));
    return written;
}

}  // namespace

TPName::TPName(QWidget* parent) : ButtonsOnlyDialog(parent), ui_(std::make_unique<Ui::TPName>())
{
    // Has to run before the rows are built, since they point to the edits it creates.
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
    // Phases count from 0 here, so 2 is phase 3. This follows the loop and so has the last word on
    // the edit.
    if (!status.PhaseAbsent(2))
        ui_->P3Name->setEnabled(true);
}

// Needs cabinet_ to be set, which NameSetClick checks before calling.
TPName::Names TPName::NamesToWrite() const
{
    Names names;
    for (const NameRow& row : rows_)
        names.emplace_back(row.Input, DeviceName(row.Edit->text(), cabinet_->NameLimit()));
    return names;
}

void TPName::NameSetClick()
{
    if (cabinet_ == nullptr) {
        accept();
        return;
    }
    const Names names = NamesToWrite();
    using Answers = std::vector<Answer<std::string>>;
    const std::function<Answers(Device&)> write = [names](Device& device) { return WriteNames(device, names); };
    if (cabinet_->DemoMode() || writes_ == nullptr) {
        ShowWritten(WriteAtOnce(*cabinet_, write).Answer);
        accept();
        return;
    }
    // The edits are locked before the write is queued, so that the answers cannot overwrite
    // anything typed in the meantime.
    ShowWriting(true);
    QueueWrite<Answers>(*writes_, *this, write, [this](const Written<Answers>& written) {
        ShowWriting(false);
        ShowWritten(written.Answer);
        accept();
    });
}

void TPName::ShowWriting(bool writing)
{
    // Read-only leaves the enabled state alone, which marks absent inputs; switching that state
    // here would enable their edits again afterwards.
    for (const NameRow& row : rows_)
        row.Edit->setReadOnly(writing);
    ui_->NameSet->setEnabled(!writing);
    ui_->NameSet->setText(writing ? QCoreApplication::translate("TPName", "wird gesetzt …")
                                  : QCoreApplication::translate("TPName", "&Setzen"));
}

void TPName::ShowWritten(const std::vector<Answer<std::string>>& names)
{
    for (std::size_t i = 0; i < rows_.size() && i < names.size(); ++i)
        rows_[i].Edit->setText(AnsweredText(names[i]));
}

}  // namespace rmk40
