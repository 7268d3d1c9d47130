/*
 * Lets the operator pick three cabinet thresholds from lists of steps and sends the choice to the
 * cabinet. ShowLimits has to run first for anything to be sent, since it fills the lists and
 * remembers the cabinet. SetWerte then collects the selected steps and writes them, either at once
 * or through the write queue. Both ways end in ShowWritten, which puts the confirmed steps back
 * into the lists, stores them in the settings and closes the dialog. Lists() ties each list to its
 * threshold and its settings field, and its order matches answers to lists by index.
 */
#include "app/setup/MWerte.h"

#include "app/settings/MonitorSettings.h"
#include "app/setup/DialogGlyphs.h"
#include "ui_MWerte.h"

#include "app/platform/QueuedWrite.h"
#include "app/platform/WireText.h"
#include "cabinet/Device.h"
#include "cabinet/ThresholdScale.h"

#include <QCoreApplication>

namespace rmk40 {
namespace {

// The step texts: "25°C" ...
void FillSteps(QComboBox& list, const ThresholdScale& scale)
{
    // The lists are filled again on each showing, so without this the steps would pile up.
    list.clear();
    for (int step = 0; step < scale.StepCount; ++step)
        list.addItem(FromWindows1252(scale.Caption(step)));
}

// The selected step, −1 for none. Typed text selects nothing: the list counts
// as selected only while it shows the text of its current item.
int SelectedStep(const QComboBox& list)
{
    // The index can still name the old step after the text was edited, hence the comparison of the
    // texts.
    const int index = list.currentIndex();
    return index >= 0 && list.itemText(index) == list.currentText() ? index : -1;
}

// Selects step index; an index outside the list or no answer leaves it
// without selection and empty.
void SelectStep(QComboBox& list, Answer<int> index)
{
    // In a list of 8 steps, 0 to 7 select; 8, −3 or a missing answer gives −1.
    list.setCurrentIndex(index && *index >= 0 && *index < list.count() ? *index : -1);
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

// Defined here because the unique_ptr needs the complete Ui::TWerte to delete it.
TWerte::~TWerte() = default;

std::array<TWerte::LimitList, 3> TWerte::Lists()
{
    return {{
        {*ui_->FanComboBox, Threshold::Fan, &MonitorSettings::TempFan},
        {*ui_->TAlarmComboBox, Threshold::TemperatureAlarm, &MonitorSettings::TempAlarm},
        {*ui_->HumComboBox, Threshold::HumidityAlarm, &MonitorSettings::HumAlarm},
    }};
}

bool TWerte::ShowLimits(Device& cabinet)
{
    cabinet_ = &cabinet;
    for (const LimitList& limit : Lists()) {
        // Filling comes before selecting: in an empty list count() is 0 and SelectStep would
        // refuse any index.
        FillSteps(limit.List, ScaleOf(limit.Which));
        SelectStep(limit.List, settings_.*limit.Stored);
    }
    for (const LimitList& limit : Lists())
        SelectStep(limit.List, cabinet.ReadThreshold(limit.Which));
    ui_->FanComboBox->setFocus();
    return exec() != QDialog::Rejected;
}

void TWerte::SetWerte()
{
    if (cabinet_ == nullptr) {
        ShowWritten({});
        return;
    }
    // The steps are read from the widgets here and copied into the write, which may run on another
    // thread and must not touch the dialog.
    std::array<std::pair<Threshold, int>, 3> asked;
    const std::array<LimitList, 3> lists = Lists();
    for (std::size_t i = 0; i < lists.size(); ++i)
        asked[i] = {lists[i].Which, SelectedStep(lists[i].List)};
    const std::function<Steps(Device&)> write = [asked](Device& device) {
        Steps taken;
        for (std::size_t i = 0; i < asked.size(); ++i)
            taken[i] = device.SetThreshold(asked[i].first, asked[i].second);
        return taken;
    };
    if (cabinet_->DemoMode() || writes_ == nullptr) {
        ShowWritten(WriteAtOnce(*cabinet_, write).Answer);
        return;
    }
    ShowWriting(true);
    QueueWrite<Steps>(*writes_, *this, write, [this](const Written<Steps>& written) {
        ShowWriting(false);
        ShowWritten(written.Answer);
    });
}

void TWerte::ShowWriting(bool writing)
{
    for (const LimitList& limit : Lists())
        limit.List.setEnabled(!writing);
    ui_->SetBorder->setEnabled(!writing);
    ui_->SetBorder->setText(writing ? QCoreApplication::translate("TWerte", "wird gesetzt …")
                                    : QCoreApplication::translate("TWerte", "&Setzen"));
}

void TWerte::ShowWritten(const Steps& taken)
{
    const std::array<LimitList, 3> lists = Lists();
    if (cabinet_ != nullptr)
        for (std::size_t i = 0; i < lists.size(); ++i)
            SelectStep(lists[i].List, taken[i]);
    // What the list shows now is stored, not what was asked: if step 4 was asked and 3 confirmed,
    // 3 is stored.
    for (const LimitList& limit : lists)
        settings_.*limit.Stored = SelectedStep(limit.List);
    accept();
}

}  // namespace rmk40
