/*
 * Runs the dialog that sets up, starts and stops a recording. ShowRecordingSetup fills the
 * controls from the shared settings, waits in exec() and turns the button's code into a result.
 * Edits reach the settings only through StartClick; StopClick changes just the active flag and
 * leaves the dialog open. controls_ and Fields give each channel's widgets and settings under the
 * same Channel value, so one set of click rules serves all five channels.
 */
#include "app/recording/messLog.h"

#include "app/recording/RecordingIntervals.h"
#include "ui_messLog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QStyle>

#include <utility>

namespace rmk40 {

namespace {

// done() codes of the buttons; mapped to the SetupResult afterwards.
constexpr int StartCode = 100;
constexpr int AbortCode = 101;
constexpr int ViewCode = 102;

// A spin edit that does not hold a whole number counts as 0.
std::int32_t SpinValue(const QSpinBox& spin)
{
    // The text is parsed instead of taking value(): "12" gives 12, while an empty text, a lone "-"
    // or a number too large for int gives 0. The result is not clamped to the box's range.
    bool ok = false;
    const int value = spin.cleanText().trimmed().toInt(&ok);
    return ok ? value : 0;
}

}  // namespace

TMessM::TMessM(MonitorSettings& settings, RecordingIndicator indicator, QWidget* parent)
    : ButtonsOnlyDialog(parent),
      ui_(std::make_unique<Ui::TMessM>()),
      settings_(settings),
      indicator_(std::move(indicator))
{
    ui_->setupUi(this);
    setFixedSize(size());
    const int iconSize = ui_->Image1->width();
    ui_->Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(iconSize, iconSize));

    controls_[Temperature] = {ui_->TempMess, ui_->TempCont, ui_->TempBorder, ui_->TMin, ui_->TMax};
    controls_[Humidity] = {ui_->HumMess, ui_->HumCont, ui_->HumBorder, ui_->HMin, ui_->HMax};
    controls_[Phase1] = {ui_->P1Mess, ui_->P1Cont, ui_->P1Border, ui_->P1Min, ui_->P1Max};
    controls_[Phase2] = {ui_->P2Mess, ui_->P2Cont, ui_->P2Border, ui_->P2Min, ui_->P2Max};
    controls_[Phase3] = {ui_->P3Mess, ui_->P3Cont, ui_->P3Border, ui_->P3Min, ui_->P3Max};
    // Connected last, because the handlers look up controls_, which must be filled by then.
    ConnectHandlers();
}

// Defined here, where ui_messLog.h makes Ui::TMessM a complete type, which unique_ptr needs to
// delete it.
TMessM::~TMessM() = default;

void TMessM::ConnectHandlers()
{
    for (int c = 0; c < ChannelCount; ++c) {
        const auto channel = static_cast<Channel>(c);
        const ChannelControls& k = controls_[c];
        // A check box's handler runs on every change of state, also one made
        // by filling the dialog; a radio button's when it becomes selected.
        connect(k.mess, &QCheckBox::toggled, this, [this, channel] { MessClick(channel); });
        // toggled also fires for the button that loses the selection, hence the test of on.
        connect(k.cont, &QRadioButton::toggled, this, [this, channel](bool on) {
            if (on)
                ContClick(channel);
        });
        connect(k.border, &QRadioButton::toggled, this, [this, channel](bool on) {
            if (on)
                BorderClick(channel);
        });
    }
    connect(ui_->Start, &QPushButton::clicked, this, &TMessM::StartClick);
    connect(ui_->Stop, &QPushButton::clicked, this, &TMessM::StopClick);
    connect(ui_->View, &QPushButton::clicked, this, [this] { done(ViewCode); });
    connect(ui_->Abort, &QPushButton::clicked, this, [this] { done(AbortCode); });
}

// --- click rules ------------------------------------------------------------------

void TMessM::MessClick(Channel channel)
{
    const ChannelControls& k = controls_[channel];
    const bool ticked = k.mess->isChecked();
    k.cont->setEnabled(ticked);
    k.border->setEnabled(ticked);
    if (ticked) {
        // setChecked sends no signal when the button is already selected, so ContClick is also
        // called directly. Running it twice gives the same state.
        k.cont->setChecked(true);
        ContClick(channel);
    } else {
        k.min->setEnabled(false);
        k.max->setEnabled(false);
    }
}

void TMessM::ContClick(Channel channel)
{
    controls_[channel].min->setEnabled(false);
    controls_[channel].max->setEnabled(false);
}

void TMessM::BorderClick(Channel channel)
{
    const ChannelControls& k = controls_[channel];
    // FillChannel can select this button on a channel that is not recorded. With recorded false
    // and outsideOnly true the mode is shown, but the limits stay disabled.
    if (k.mess->isChecked()) {
        k.min->setEnabled(true);
        k.max->setEnabled(true);
    }
}

// --- filling and storing ------------------------------------------------------------

TMessM::ChannelFields TMessM::Fields(Channel channel)
{
    MonitorSettings& s = settings_;
    switch (channel) {
    case Humidity: return {s.Hum, s.HumGrenz, s.HumMin, s.HumMax};
    case Phase1: return {s.P1, s.P1Grenz, s.P1Min, s.P1Max};
    case Phase2: return {s.P2, s.P2Grenz, s.P2Min, s.P2Max};
    case Phase3: return {s.P3, s.P3Grenz, s.P3Min, s.P3Max};
    case Temperature:
    case ChannelCount: break;
    }
    // The members refer to the settings themselves, so StoreChannel writes through the returned
    // object.
    return {s.Temp, s.TempGrenz, s.TempMin, s.TempMax};
}

void TMessM::FillIntervalList()
{
    ui_->MessInt->clear();
    for (int i = 0; i < RecordingIntervalCount; ++i)
        ui_->MessInt->addItem(RecordingIntervalText(i));
    ui_->MessInt->setCurrentIndex(5);
}

void TMessM::FillChannel(Channel channel)
{
    const ChannelFields f = Fields(channel);
    const ChannelControls& k = controls_[channel];
    // This must come before the mode is set: ticking the box selects continuous recording, which
    // would overwrite a stored outsideOnly.
    k.mess->setChecked(f.recorded);  // runs MessClick when the state changes
    // The stored mode is shown whatever was selected before; the handler
    // runs also when the button was already selected.
    if (f.outsideOnly) {
        k.border->setChecked(true);
        BorderClick(channel);
    } else {
        k.cont->setChecked(true);
        ContClick(channel);
    }
    // A stored limit outside the box's range is shown clamped, and Start then stores the clamped
    // number.
    k.min->setValue(f.min);  // clamped to the range
    k.max->setValue(f.max);
}

void TMessM::FillRecordingSetup(const Device& cabinet)
{
    if (settings_.RecordingActive)
        ui_->Stop->setEnabled(true);
    FillIntervalList();
    if (cabinet.DemoMode())
        ui_->Label12->setText(
            QCoreApplication::translate("TMessM", "Im Demo-Modus nur Anzeige existierenden Mitschnittes möglich."));
    for (int c = 0; c < ChannelCount; ++c)
        FillChannel(static_cast<Channel>(c));
    // A stored index outside the list, such as -1 from a typed text that matched nothing, leaves
    // no item selected.
    const int interval = settings_.Interval;
    ui_->MessInt->setCurrentIndex(interval >= 0 && interval < RecordingIntervalCount ? interval : -1);
}

int TMessM::ShowRecordingSetup(const Device& cabinet)
{
    FillRecordingSetup(cabinet);
    switch (exec()) {
    case StartCode: return Started;
    case AbortCode: return Closed;
    default: return ViewRequested;
    }
}

void TMessM::StoreChannel(Channel channel)
{
    const ChannelFields f = Fields(channel);
    const ChannelControls& k = controls_[channel];
    f.recorded = k.mess->isChecked();
    f.outsideOnly = k.border->isChecked();
    f.min = SpinValue(*k.min);
    f.max = SpinValue(*k.max);
}

// The index comes from the visible text, not the current item: "5min" gives 3, "5 min" or "5MIN"
// gives -1.
int TMessM::SelectedInterval() const
{
    // A typed text that names no item selects none.
    return ui_->MessInt->findText(ui_->MessInt->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void TMessM::StartClick()
{
    ui_->Stop->setEnabled(true);
    // All channels are stored, also those not ticked, so their mode and limits are there again at
    // the next filling. This happens before RecordingActive is set.
    for (int c = 0; c < ChannelCount; ++c)
        StoreChannel(static_cast<Channel>(c));
    settings_.Interval = SelectedInterval();
    settings_.RecordingActive = true;
    ShowIndicator(true);
    done(StartCode);
}

void TMessM::StopClick()
{
    ui_->Stop->setEnabled(false);
    settings_.RecordingActive = false;
    ShowIndicator(false);
}

void TMessM::ShowIndicator(bool visible)
{
    // Calling an empty std::function would throw, so a dialog without an indicator skips the call.
    if (indicator_)
        indicator_(visible);
}

// --- intervals -----------------------------------------------------------------------

std::optional<int> TMessM::TimerInterval(int index)
{
    return RecordingTimerInterval(index);
}

bool TMessM::RecordsWithPollingCycle(int timerInterval)
{
    // The qualified name is needed: inside the class the plain name finds this member itself and
    // would recurse without end.
    return rmk40::RecordsWithPollingCycle(timerInterval);
}

bool TMessM::TimerRuns(int timerInterval)
{
    return RecordingTimerRuns(timerInterval);
}

// --- leaving -------------------------------------------------------------------------

void TMessM::reject()
{
    // The base class's reject() is not called, so a rejection such as QDialog's Escape does not
    // close the dialog. It acts as a click on Stop while that button is enabled and otherwise does
    // nothing.
    if (ui_->Stop->isEnabled())
        ui_->Stop->click();
}

}  // namespace rmk40
