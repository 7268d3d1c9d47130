#include "app/setup/MWerte.h"

#include "app/settings/MonitorSettings.h"
#include "app/setup/DialogGlyphs.h"
#include "ui_MWerte.h"

#include <rmk40.h>

namespace rmk40 {
namespace {

// The step texts: "25°C" ... for count steps of 5 from first.
void FillSteps(QComboBox& list, int first, int count, const QString& unit)
{
    list.clear();
    for (int step = 0; step < count; ++step)
        list.addItem(QString::number(first + 5 * step) + unit);
}

// The selected step, −1 for none. Typed text selects nothing: the list counts
// as selected only while it shows the text of its current item.
int SelectedStep(const QComboBox& list)
{
    const int index = list.currentIndex();
    return index >= 0 && list.itemText(index) == list.currentText() ? index : -1;
}

// Selects step index; an index outside the list (as 9, the driver's failure
// result) leaves it without selection and empty.
void SelectStep(QComboBox& list, int index)
{
    list.setCurrentIndex(index >= 0 && index < list.count() ? index : -1);
    if (list.currentIndex() < 0)
        list.setEditText(QString());
}

}  // namespace

TWerte::TWerte(MonitorSettings& settings, QWidget* parent)
    : ButtonsOnlyDialog(parent), ui_(std::make_unique<Ui::TWerte>()), settings_(settings)
{
    ui_->setupUi(this);
    // Completion would turn a typed text into an item; typed text selects none.
    for (QComboBox* list : {ui_->FanComboBox, ui_->TAlarmComboBox, ui_->HumComboBox})
        list->setCompleter(nullptr);
    SetConfirmGlyph(*ui_->SetBorder);
    SetAbortGlyph(*ui_->Cancel);
    connect(ui_->SetBorder, &QPushButton::clicked, this, &TWerte::SetWerte);
    connect(ui_->Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TWerte::~TWerte() = default;

bool TWerte::ShowLimits(bool demoMode)
{
    demoMode_ = demoMode;
    const QString celsius = QStringLiteral("°C");
    FillSteps(*ui_->FanComboBox, 25, 4, celsius);
    SelectStep(*ui_->FanComboBox, settings_.TempFan);
    FillSteps(*ui_->TAlarmComboBox, 35, 4, celsius);
    SelectStep(*ui_->TAlarmComboBox, settings_.TempAlarm);
    FillSteps(*ui_->HumComboBox, 90, 2, QStringLiteral("%"));
    SelectStep(*ui_->HumComboBox, settings_.HumAlarm);
    if (!demoMode) {
        SelectStep(*ui_->FanComboBox, RMK40TempFan(9));
        SelectStep(*ui_->TAlarmComboBox, RMK40TempAlarm(9));
        SelectStep(*ui_->HumComboBox, RMK40HumAlarm(9));
    }
    ui_->FanComboBox->setFocus();
    return exec() != QDialog::Rejected;
}

void TWerte::SetWerte()
{
    if (!demoMode_) {
        SelectStep(*ui_->FanComboBox, RMK40TempFan(SelectedStep(*ui_->FanComboBox)));
        SelectStep(*ui_->TAlarmComboBox, RMK40TempAlarm(SelectedStep(*ui_->TAlarmComboBox)));
        SelectStep(*ui_->HumComboBox, RMK40HumAlarm(SelectedStep(*ui_->HumComboBox)));
    }
    settings_.TempFan = SelectedStep(*ui_->FanComboBox);
    settings_.TempAlarm = SelectedStep(*ui_->TAlarmComboBox);
    settings_.HumAlarm = SelectedStep(*ui_->HumComboBox);
    accept();
}

}  // namespace rmk40
