#include "app/main/ND1.h"

#include "app/eventlog/EventLogLine.h"
#include "app/eventlog/EventLogTexts.h"
#include "app/eventlog/TLOGView.h"
#include "app/main/BoardAccessibility.h"
#include "app/main/BoardArt.h"
#include "app/main/BoardReadingOrder.h"
#include "app/main/INIwrite.h"
#include "app/main/OutputCommand.h"
#include "app/main/Shutdown.h"
#include "app/main/StartFailure.h"
#include "app/main/StartPort.h"
#include "app/main/ThresholdCommand.h"
#include "app/main/Unit2.h"
#include "app/main/WatchReactions.h"
#include "app/main/WriteFailure.h"
#include "app/main/uber.h"
#include "app/platform/AlarmNotifier.h"
#include "app/platform/ApplicationTitle.h"
#include "app/platform/Beeper.h"
#include "app/platform/Clock.h"
#include "app/platform/FittedCaption.h"
#include "app/platform/HelpViewer.h"
#include "app/platform/ProcessLauncher.h"
#include "app/platform/ScreenSaver.h"
#include "app/platform/ShownFileResult.h"
#include "app/platform/WireText.h"
#include "app/recording/MessT.h"
#include "app/recording/messLog.h"
#include "app/settings/ReactionTable.h"
#include "app/settings/SettingsFile.h"
#include "app/setup/AlAkt.h"
#include "app/setup/MWerte.h"
#include "app/setup/PNames.h"
#include "cabinet/NameReads.h"
#include "cabinet/PortDevice.h"
#include "components/JLLabel.h"
#include "components/Trend.h"
#include "components/sfan.h"
#include "components/sled.h"

#include "ui_TForm1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace rmk40 {

namespace {

constexpr int kPollMs = 2000;

QString Degrees(int value)
{
    return QString::number(value) + QStringLiteral("°C");
}

QString Percent(int value)
{
    return QString::number(value) + QStringLiteral("%");
}

QString Volts(int value)
{
    return QString::number(value) + QStringLiteral("V");
}

// What a value label shows while the device does not answer.
QString NoValue()
{
    return QStringLiteral("\u2014");
}

// The program's files lie in the folder it was started in or told to use,
// which is the current one when the window is made; the messages about them
// name it.
QString InFilesFolder(const QString& fileName)
{
    return QDir::current().absoluteFilePath(fileName);
}

QString StepCaption(Threshold which, int index)
{
    return FromWindows1252(ScaleOf(which).Caption(index));
}

// An input's caption as the program's files keep it (the settings' name cache,
// the event log's lines): the caption shown, but a design caption as the
// design has it, in the German of the files, also while the board shows it in
// another language.
QString StoredCaptionOf(const AlarmBoardEntry& entry)
{
    const QString design = FromWindows1252(entry.Source->DefaultName);
    const QString shown = entry.Caption->text();
    return shown == QCoreApplication::translate("TForm1", design.toUtf8().constData()) ? design : shown;
}

std::unique_ptr<Ui::TForm1> SetUpDesign(QMainWindow& window)
{
    auto ui = std::make_unique<Ui::TForm1>();
    ui->setupUi(&window);
    return ui;
}

}  // namespace

TForm1::TForm1(MonitorPlatform platform, QWidget* parent)
    : TForm1(platform, std::make_unique<PortDevice>(), nullptr, parent)
{
}

TForm1::TForm1(MonitorPlatform platform, Device& device, QWidget* parent) : TForm1(platform, nullptr, &device, parent)
{
}

TForm1::TForm1(MonitorPlatform platform, std::unique_ptr<Device> ownDevice, Device* device, QWidget* parent)
    : QMainWindow(parent),
      ui_(SetUpDesign(*this)),
      platform_(platform),
      board_(*this),
      thresholds_(ResolveThresholdControls()),
      ownDevice_(std::move(ownDevice)),
      lineDevice_(device != nullptr ? *device : *ownDevice_),
      eventLog_(platform.clock, DateTimeFormat(), InFilesFolder(EventLog::FileName())),
      recording_(
          settings_, readings_, [this](const FileResult& failure) { recordingNotice_.Show(ShownText(failure)); },
          InFilesFolder(RecordingFile::FileName()))
{
    NameBoardControls(*ui_, board_);
    SetBoardReadingOrder(*ui_, board_);
    for (const AlarmBoardEntry& entry : board_.All())
        ShowFitted(*entry.Caption, entry.Caption->text());
    setFixedSize(size());
    setWindowIcon(BoardArt::WindowIcon());
    ui_->Image1->setPixmap(BoardArt::CabinetPicture());
    ui_->Cancel->setIcon(BoardArt::ExitGlyph());

    timer1_.setInterval(30000);
    timer2_.setInterval(kPollMs);

    // The program's other windows, in their order of creation.
    recordingSetup_ = std::make_unique<TMessM>(
        settings_, [this](bool visible) { ui_->MessLab->setVisible(visible); }, this);
    limits_ = std::make_unique<TWerte>(settings_, this);
    limits_->SetWrites(writes_);
    names_ = std::make_unique<TPName>(this);
    names_->SetWrites(writes_);
    logView_ = std::make_unique<TLOGView>(eventLog_, this);
    portDialog_ = std::make_unique<TForm2>(this);
    recordingViewer_ = std::make_unique<TMessTab>(
        settings_, [this](const FileResult& failure) { ShowError(ShownText(failure)); },
        InFilesFolder(RecordingFile::FileName()), this);
    about_ = std::make_unique<Tueber>(this);
    savePrompt_ = std::make_unique<TForm5>(this);
    reactions_ = std::make_unique<TForm3>(
        settings_, [this] { ForgetAlarms(); }, fileChooser_, this);

    ConnectHandlers();
}

// No write's result may reach a dialog that goes before the writes' thread.
TForm1::~TForm1()
{
    writes_.Finish();
}

// The bars must span their scales: a bar position is a step.
std::array<TForm1::ThresholdControl, 3> TForm1::ResolveThresholdControls() const
{
    const std::array<ThresholdControl, 3> controls = {{
        {Threshold::Fan, ui_->FanBar, ui_->TFan, nullptr},
        {Threshold::TemperatureAlarm, ui_->TAlarmBar, ui_->TAlarm, ui_->TrendTemp},
        {Threshold::HumidityAlarm, ui_->HumAlarmBar, ui_->HAlarm, ui_->TrendHum},
    }};
    for (const ThresholdControl& control : controls)
        if (control.Bar->minimum() != 0 || control.Bar->maximum() != ScaleOf(control.Which).StepCount - 1)
            throw std::runtime_error("the bar " + control.Bar->objectName().toStdString()
                                     + " does not span its threshold's steps");
    return controls;
}

void TForm1::ConnectHandlers()
{
    connect(&timer2_, &QTimer::timeout, this, &TForm1::Timer2Timer);
    connect(&timer1_, &QTimer::timeout, this, [this] { MessInterval(); });
    connect(ui_->Anschlussbezeichnungen, &QAction::triggered, this, &TForm1::MName);
    connect(ui_->GrenzUndAlarmwerte, &QAction::triggered, this, &TForm1::MBorder);
    connect(ui_->FanSetM, &QAction::triggered, this, &TForm1::FanSet);
    connect(ui_->SecSetM, &QAction::triggered, this, &TForm1::SecSet);
    connect(ui_->Dig1SetM, &QAction::triggered, this, &TForm1::SetDig1);
    connect(ui_->Messwertemitschnitt, &QAction::triggered, this, &TForm1::MMess);
    connect(ui_->AlarmReaktionen1, &QAction::triggered, this, &TForm1::AlarmReaktionen1Click);
    connect(ui_->Cancel, &QPushButton::clicked, this, &TForm1::Closed);
    connect(ui_->Beenden, &QAction::triggered, this, &TForm1::Closed);
    connect(ui_->VLOG, &QAction::triggered, this, &TForm1::VLOGClick);
    connect(ui_->CLOG, &QAction::triggered, this, &TForm1::CLOGClick);
    connect(ui_->ZuHilfe, &QAction::triggered, this, &TForm1::Help);
    connect(ui_->Ueber, &QAction::triggered, this, &TForm1::UeberL);
    // actionTriggered comes only from the operator's mouse and keys; placing a
    // bar from the program (setValue) does not run the handlers.
    connect(ui_->FanBar, &QSlider::actionTriggered, this, &TForm1::SetTFan);
    connect(ui_->TAlarmBar, &QSlider::actionTriggered, this, &TForm1::SetTAlarm);
    connect(ui_->HumAlarmBar, &QSlider::actionTriggered, this, &TForm1::SetHAlarm);
    connect(new QShortcut(QKeySequence(Qt::Key_F10), this), &QShortcut::activated, this, &TForm1::OpenMenuBar);
    for (const ThresholdControl& control : thresholds_)
        control.Bar->installEventFilter(this);
}

// A key with Super (Meta) is the desktop's (Super+Up maximises a window); a
// bar with the focus must not take it as a step of the device's threshold.
bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(event)->modifiers() & Qt::MetaModifier))
        for (const ThresholdControl& control : thresholds_)
            if (watched == control.Bar)
                return true;
    return QMainWindow::eventFilter(watched, event);
}

// F10 opens the first menu, as on the desktops: the program can be worked
// from the keyboard without knowing the menus' accelerators.
void TForm1::OpenMenuBar()
{
    const QList<QAction*> menus = menuBar()->actions();
    if (!menus.isEmpty())
        menuBar()->setActiveAction(menus.first());
}

bool TForm1::event(QEvent* event)
{
    // The first activation starts the program; being shown counts as one, for
    // desktops without a window manager that would activate the window.
    const bool activated = event->type() == QEvent::WindowActivate || event->type() == QEvent::Show;
    if (activated && !started_)
        QMetaObject::invokeMethod(
            this, [this] { Create(); }, Qt::QueuedConnection);
    // A stray key at start must not move a threshold of the device: the
    // focus starts on "Beenden", not on the first bar. Placed once the window
    // is shown; a hidden window does not keep it.
    if (event->type() == QEvent::Show && !focusPlaced_) {
        focusPlaced_ = true;
        ui_->Cancel->setFocus();
    }
    // Menu entries carry no status tips: keep the start-up message standing.
    if (event->type() == QEvent::StatusTip)
        return true;
    return QMainWindow::event(event);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (closing_) {
        event->accept();
        return;
    }
    event->ignore();
    QMetaObject::invokeMethod(this, &TForm1::Closed, Qt::QueuedConnection);
}

// --- start-up -----------------------------------------------------------------

void TForm1::Create()
{
    if (started_)
        return;
    started_ = true;

    state_.DemoMode = false;
    state_.ScreenSaverWasActive = false;
    ui_->TrendTemp->Clear();
    ui_->TrendTemp->ClearTwin();
    ui_->TrendHum->Clear();
    ui_->TrendHum->ClearTwin();
    ui_->TrendP1->Clear();
    ui_->TrendP2->Clear();
    ui_->TrendP3->Clear();

    ResetRecording(settings_);

    state_.ScreenSaverWasActive = platform_.screenSaver.SuspendIfActive();
    status_ = {};

    RemoveStraySaveFiles();
    LoadSettings(settings_);
    PlaceBarsFromSettings();
    ShowThresholdCaptions();

    ui_->StatusBar1->showMessage(QCoreApplication::translate("TForm1", "Initialisiere RMK40..."));
    const std::optional<std::int32_t> port = StartPort(startPort_, [this] { return portDialog_->ChoosePort(); });
    if (port)
        state_.PortIndex = *port;
    else
        EnterDemoMode(QCoreApplication::translate("TForm1", "Demo-Modus"),
                      QCoreApplication::translate("TForm1", "Demo-Modus ohne RMK40"));
    // The not-answering rule's back-off runs on a clock that never jumps.
    watch_.emplace(Cabinet(), state_.PortIndex, cabinet::SteadyNow);
    const std::optional<cabinet::ConnectProblem> problem = watch_->Connect();
    if (port && !problem)
        ShowInitialisedStatus();

    if (state_.DemoMode) {
        ui_->DemoModus->show();
        ShowInputsInUse(demo_.ReadAlarmStatus());  // phase 3 keeps its design state
        SetUpDemoCabinet();
    } else if (!problem) {
        StartWithDevice();
    } else {
        ShowStartFailure(*problem);
    }

    timer2_.start();
}

void TForm1::StartOnPort(std::int32_t portIndex)
{
    startPort_ = portIndex;
}

// The chosen port stays chosen: nothing is simulated over a cabinet nobody
// measured. The board stands as for a device that stopped answering, and the
// ticks try the port again with the watch's back-off until the cabinet
// answers; its start then reads as the end of an outage.
void TForm1::ShowStartFailure(const cabinet::ConnectProblem& problem)
{
    ui_->DemoModus->SetCaption(QCoreApplication::translate("TForm1", "RMK40-Error"));
    ui_->DemoModus->show();
    ui_->StatusBar1->showMessage(QCoreApplication::translate("TForm1", "Kann RMK40 nicht initialisieren !"));
    ui_->StatusBar1->setToolTip(StartFailureReason(state_.PortIndex, problem));
    LogConnection(eventLog_.ConnectionLostLine());
    ShowNotAnsweringBoard();
}

void TForm1::EnterDemoMode(const QString& banner, const QString& status)
{
    state_.DemoMode = true;
    cabinet_ = &demo_;
    ui_->DemoModus->SetCaption(banner);
    ui_->DemoModus->show();
    ui_->StatusBar1->showMessage(status);
}

void TForm1::SetUpDemoCabinet()
{
    for (const AlarmBoardEntry& entry : board_.All())
        if (const Answer<NamedInput> input = NamedInputOf(*entry.Source); input && entry.Source->NamedByDevice())
            demo_.WriteName(*input, ToWindows1252(StoredCaptionOf(entry)));
}

void TForm1::ShowInitialisedStatus()
{
    ui_->StatusBar1->showMessage(
        QCoreApplication::translate("TForm1", "RMK40 an COM%1 initialisiert").arg(state_.PortIndex + 1));
}

// What the watch read at the (re-)initialisation: the firmware and the
// board's names, those of inputs not in use as the library's not-in-use text.
void TForm1::ShowDeviceIdentity()
{
    const std::optional<CabinetIdentity>& identity = watch_->Identity();
    if (!identity)
        return;
    ui_->FVersion->setText(AnsweredText(identity->Firmware) + QStringLiteral(")"));
    for (const AlarmSource* source : BoardNameReadOrder())
        if (const NameOfInput* name = identity->Of(*source))
            ShowFitted(*board_.Of(*source).Caption, AnsweredText(name->Name));
}

void TForm1::StartWithDevice()
{
    ShowDeviceIdentity();
    ui_->FVersion->show();
    ui_->FLabel->show();
    for (const AlarmBoardEntry& entry : board_.All())
        entry.Led->SetLEDEinAus(TLED::Deact);
    status_ = device_.ReadAlarmStatus();
    ShowInputsInUse(status_);
}

void TForm1::ShowInputsInUse(const AlarmStatus& status)
{
    for (const AlarmBoardEntry& entry : board_.All())
        if (status.Clear(entry.Source->Position))
            entry.Led->SetLEDEinAus(TLED::Aus);
}

// The names dialog may have written some: the board reads them back.
void TForm1::ShowDeviceNames()
{
    for (const AnsweredName& name : ReadNames(Cabinet(), BoardNameReadOrder()))
        ShowFitted(*board_.Of(*name.Source).Caption, AnsweredText(name.Name));
}

void TForm1::PlaceBarsFromSettings()
{
    for (const ThresholdControl& control : thresholds_) {
        const ThresholdScale& scale = ScaleOf(control.Which);
        const std::int32_t stored = settings_.*StoredStepOf(control.Which);
        if (scale.HasStep(stored))
            control.Bar->setValue(scale.BarPosition(stored));
    }
}

void TForm1::ShowThresholdCaptions()
{
    for (const ThresholdControl& control : thresholds_)
        control.Caption->setText(StepCaption(control.Which, ScaleOf(control.Which).IndexAtBar(control.Bar->value())));
}

// --- polling cycle ------------------------------------------------------------

void TForm1::Timer2Timer()
{
    // An error box shown from a tick runs its own loop: no tick inside a tick.
    if (ticking_)
        return;
    ticking_ = true;
    const QDateTime now = platform_.clock.Now();
    ui_->LDate->setText(format_.ShortDate(now.date()));
    ui_->LTime->setText(format_.LongTime(now.time()));
    // The device is busy with a write: the tick waits for it instead of the
    // window, and runs as soon as it is done.
    if (writes_.Busy()) {
        tickHeld_ = true;
        ticking_ = false;
        return;
    }
    if (watch_) {
        ShareSettingsWithWatch();
        ShowOutcome(watch_->Tick([this] { ReadAgainAfterReinitialise(); }));
    }
    ticking_ = false;
}

void TForm1::ShareSettingsWithWatch()
{
    watch_->SetReactions(WatchReactions(settings_));
    watch_->SetRecording({settings_.RecordingActive, std::chrono::milliseconds(timer1_.interval())});
}

void TForm1::ForgetAlarms()
{
    if (watch_)
        watch_->ForgetAlarms();
}

const AlarmMemory& TForm1::Alarms() const
{
    static const AlarmMemory beforeTheStart;
    return watch_ ? watch_->Memory() : beforeTheStart;
}

// Nothing the cabinet did not answer is shown, logged, reacted to or
// recorded. The demonstration's cabinet always answers.
void TForm1::ShowOutcome(const cabinet::WatchOutcome& outcome)
{
    if (outcome.Connection == cabinet::AnswerChange::Regained)
        ShowAnswersRegained();
    if (outcome.Answered)
        ShowSnapshot(*outcome.Answered, outcome);
    else
        ShowUnansweredTick();
    if (outcome.Connection == cabinet::AnswerChange::Lost)
        ShowAnswersLost();
}

// The device may have been replaced or set up anew meanwhile: the watch has
// read its identity again; the tick's poll reads the thresholds and outputs
// right after.
void TForm1::ReadAgainAfterReinitialise()
{
    ShowDeviceIdentity();
}

// Also the first answer of a cabinet that did not answer at the start: its
// error banner goes, its firmware shows.
void TForm1::ShowAnswersRegained()
{
    LogConnection(eventLog_.ConnectionRegainedLine());
    ShowInitialisedStatus();
    ui_->StatusBar1->setToolTip({});
    ui_->DemoModus->hide();
    ui_->FVersion->show();
    ui_->FLabel->show();
}

void TForm1::ShowAnswersLost()
{
    LogConnection(eventLog_.ConnectionLostLine());
    ui_->StatusBar1->showMessage(
        QCoreApplication::translate("TForm1", "Keine Antwort von der RMK40 an COM%1").arg(state_.PortIndex + 1));
    ShowNotAnsweringBoard();
}

// No value, no alarm state: nothing that was not answered.
void TForm1::ShowNotAnsweringBoard()
{
    ui_->Temp->setText(NoValue());
    ui_->Humin->setText(NoValue());
    QLabel* phases[] = {ui_->Phase1, ui_->Phase2, ui_->Phase3};
    for (int i = 0; i < 3; ++i)
        if (!status_.PhaseAbsent(i))
            phases[i]->setText(NoValue());
    for (const AlarmBoardEntry& entry : board_.All())
        entry.Led->SetLEDEinAus(TLED::Deact);
    alarmTableUnknown_ = true;
}

// The charts keep their time axis: a gap for every tick without answers.
void TForm1::ShowUnansweredTick()
{
    ui_->TrendTemp->AddGap();
    ui_->TrendHum->AddGap();
    TTrend* phases[] = {ui_->TrendP1, ui_->TrendP2, ui_->TrendP3};
    for (int i = 0; i < 3; ++i)
        if (!status_.PhaseAbsent(i))
            phases[i]->AddGap();
}

// Every LED from the alarms that count as begun and the status's marks.
void TForm1::ShowAlarmTable(const AlarmStatus& status)
{
    for (const AlarmBoardEntry& entry : board_.All()) {
        const int p = entry.Source->Position;
        if (Alarms().AlarmState[static_cast<std::size_t>(p)] == 1)
            entry.Led->SetLEDEinAus(TLED::Ein);
        else
            entry.Led->SetLEDEinAus(status.Clear(p) ? TLED::Aus : TLED::Deact);
    }
}

void TForm1::LogConnection(const QString& line)
{
    AppendToEventLog({line});
}

// The demonstration cabinet answers no status and no thresholds: its tick
// shows values and the fan only, and the bars stand as the operator left them.
void TForm1::ShowSnapshot(const Snapshot& snapshot, const cabinet::WatchOutcome& outcome)
{
    const bool withDevice = !state_.DemoMode;
    if (withDevice) {
        if (settings_.RecordingActive)
            ui_->MessLab->setVisible(ui_->MessLab->isHidden());
        status_ = snapshot.Status;
        ui_->SecAlarm->setVisible(snapshot.OutputsAtStatus.SecurityAlarm);
        ui_->D1Alarm->setVisible(snapshot.OutputsAtStatus.Digital1);
        ShowAlarms(outcome);
        if (alarmTableUnknown_ && snapshot.StatusAnswered() && IsAlarmStatus(*snapshot.Status.Text)) {
            ShowAlarmTable(snapshot.Status);
            alarmTableUnknown_ = false;
        }
        ShowOutputChanges(outcome.Outputs);
    } else {
        ShowDemoFan(outcome.Outputs);
    }
    ShowMeasurements(snapshot);
    if (withDevice)
        FollowDeviceThresholds(snapshot);
    else
        FollowBars();
    ShowPhases(snapshot);
    if (outcome.RecordingDue)
        MessInterval(RecordingStep::Trigger::PollingCycle);
}

void TForm1::ShowAlarms(const cabinet::WatchOutcome& outcome)
{
    const AlarmChange& change = outcome.Alarms;
    // An alarm query without answer is no news: treating its empty text (or
    // another request's late reply) as a change would log a standing
    // humidity alarm as ended.
    if (!change.Changed) {
        ReportEventLog(eventLog_.WritePending());  // lines kept from a full disk
        return;
    }

    QStringList lines;
    QStringList announced;
    for (const AlarmEvent& event : change.Events) {
        const int p = event.Source->Position;
        const AlarmBoardEntry& entry = board_.Of(*event.Source);
        switch (event.What) {
        case AlarmEvent::Kind::Begins:
            platform_.beeper.Beep();
            lines << eventLog_.BeginLine(p, CaptionOf(*event.Source));
            platform_.notifier.AlarmBegan(p, lines.last());
            entry.Led->SetLEDEinAus(TLED::Ein);
            announced << AlarmAnnouncer::BeginMessage(entry.Caption->text());
            StartReactions(*event.Source, outcome.Reactions, lines);
            break;
        case AlarmEvent::Kind::Stands: platform_.beeper.Beep(); break;
        case AlarmEvent::Kind::Ends:
            lines << eventLog_.EndLine(p, CaptionOf(*event.Source));
            platform_.notifier.AlarmEnded(p, lines.last());
            entry.Led->SetLEDEinAus(TLED::Aus);
            announced << AlarmAnnouncer::EndMessage(entry.Caption->text());
            break;
        }
    }
    announcer_.Announce(announced);
    AppendToEventLog(lines);
}

void TForm1::AppendToEventLog(const QStringList& lines)
{
    ReportEventLog(eventLog_.Append(lines));
}

void TForm1::ReportEventLog(const FileResult& result)
{
    if (eventLogFault_.ToTell(result))
        eventLogNotice_.Show(ShownText(result));  // told once; later ticks stay quiet
}

// A reaction that does not start is logged after its alarm's begin line and
// shown in the status bar: the operator relies on it having run.
void TForm1::StartReactions(const AlarmSource& source, const std::vector<cabinet::DueReaction>& due, QStringList& lines)
{
    const QString beginLine = lines.last();
    for (const cabinet::DueReaction& reaction : due) {
        if (reaction.Source != &source)
            continue;
        const std::string_view program = reaction.CommandLine;
        const StartResult started = program == ReactionProgramNotice
            ? StartResult::Failed(QStringLiteral("kein Programm eingetragen"))
            : platform_.launcher.StartCommandLine(FromWindows1252(program));
        if (started)
            continue;
        lines << EventLogLine::ReactionNotStarted(beginLine, started.reason);
        ui_->StatusBar1->showMessage(lines.last());
    }
}

void TForm1::ShowOutputChanges(const std::vector<cabinet::OutputChange>& changes)
{
    for (const cabinet::OutputChange& change : changes) {
        switch (change.Which) {
        case Output::Fan:
            ui_->FanStatus->SetFANSet(change.On ? TFAN::FANEin : TFAN::FANAus);
            ui_->FanAlarm->setVisible(change.On);
            break;
        case Output::SecurityAlarm: ui_->SecAlarm->setVisible(change.On); break;
        case Output::Digital1: ui_->D1Alarm->setVisible(change.On); break;
        }
    }
}

// The demonstration's fan shows on the icon only; the marks are the output
// commands' alone.
void TForm1::ShowDemoFan(const std::vector<cabinet::OutputChange>& changes)
{
    for (const cabinet::OutputChange& change : changes)
        if (change.Which == Output::Fan)
            ui_->FanStatus->SetFANSet(change.On ? TFAN::FANEin : TFAN::FANAus);
}

// The demonstration keeps the design's value captions.
void TForm1::ShowMeasurements(const Snapshot& snapshot)
{
    if (snapshot.EarlierTemperature)
        ui_->TrendTemp->AddValue(*snapshot.EarlierTemperature);
    if (snapshot.Temperature) {
        ui_->TrendTemp->AddValue(*snapshot.Temperature);
        if (!state_.DemoMode)
            ui_->Temp->setText(Degrees(*snapshot.Temperature));
    }
    if (snapshot.Humidity) {
        ui_->TrendHum->AddValue(*snapshot.Humidity);
        if (!state_.DemoMode)
            ui_->Humin->setText(Percent(*snapshot.Humidity));
    }
}

// The bars follow the device's steps; a bar moved here is no operator change.
void TForm1::FollowDeviceThresholds(const Snapshot& snapshot)
{
    for (const ThresholdControl& control : thresholds_) {
        const Answer<int>& index = snapshot.ThresholdOf(control.Which);
        if (!index)
            continue;
        const ThresholdScale& scale = ScaleOf(control.Which);
        control.Bar->setValue(scale.BarPosition(*index));
        control.Caption->setText(StepCaption(control.Which, *index));
        if (control.Chart != nullptr)
            control.Chart->AddTwinValue(scale.ValueOf(*index));
    }
}

void TForm1::FollowBars()
{
    for (const ThresholdControl& control : thresholds_) {
        const ThresholdScale& scale = ScaleOf(control.Which);
        const int index = scale.IndexAtBar(control.Bar->value());
        if (control.Chart != nullptr)
            control.Chart->AddTwinValue(scale.ValueOf(index));
        control.Caption->setText(StepCaption(control.Which, index));
    }
}

// A phase without a value (absent, not simulated) keeps its label and chart.
void TForm1::ShowPhases(const Snapshot& snapshot)
{
    TTrend* charts[] = {ui_->TrendP1, ui_->TrendP2, ui_->TrendP3};
    QLabel* labels[] = {ui_->Phase1, ui_->Phase2, ui_->Phase3};
    for (std::size_t i = 0; i < 3; ++i) {
        if (!snapshot.Phases[i])
            continue;
        charts[i]->AddValue(*snapshot.Phases[i]);
        labels[i]->setText(Volts(*snapshot.Phases[i]));
    }
}

// --- writes to the device ------------------------------------------------------

template <typename Result>
void TForm1::Write(std::function<Result(Device&)> write, WriteShown<Result> show)
{
    if (state_.DemoMode) {
        show(WriteAtOnce(Cabinet(), write));
        return;
    }
    ++writesUnderWay_;
    QueueWrite<Result>(writes_, *this, std::move(write),
                       [this, show = std::move(show)](const Written<Result>& written) {
                           --writesUnderWay_;
                           show(written);
                           RunHeldTick();
                       });
}

void TForm1::RunHeldTick()
{
    if (!tickHeld_ || writes_.Busy() || closing_)
        return;
    tickHeld_ = false;
    Timer2Timer();
}

// --- threshold bars -------------------------------------------------------------

// The bar's top position is the highest step: the index counts from the bottom.
// The bar stands at the new step, marked as not yet taken, until the device
// answers; a step it did not take goes back to the one before.
void TForm1::StoreBarStep(const ThresholdControl& control)
{
    const ThresholdScale& scale = ScaleOf(control.Which);
    const std::int32_t index = scale.IndexAtBar(control.Bar->sliderPosition());
    StoreThresholdStep(settings_, state_.SettingsChanged, control.Which, index);
    ThresholdWrites& writes = thresholdWrites_[static_cast<std::size_t>(control.Which)];
    if (writes.UnderWay == 0)
        writes.Before = scale.IndexAtBar(control.Bar->value());
    ++writes.UnderWay;
    if (!state_.DemoMode)
        ShowThresholdPending(control, index);
    const Threshold which = control.Which;
    Write<Answer<int>>([which, index](Device& device) { return device.SetThreshold(which, index); },
                       [this, &control, index](const Written<Answer<int>>& taken) {
                           ShowThresholdWritten(control, index, taken.Answer, taken.Failure);
                       });
}

// "30°C…": the step asked for, not yet confirmed; a screen reader reads the
// mark with the bar's value.
void TForm1::ShowThresholdPending(const ThresholdControl& control, int index)
{
    ShowFitted(*control.Caption, StepCaption(control.Which, index) + QStringLiteral("\u2026"));
    control.Caption->setToolTip(QCoreApplication::translate("TForm1", "wird gesetzt …"));
    control.Caption->setAccessibleDescription(QCoreApplication::translate("TForm1", "wird gesetzt"));
}

void TForm1::ShowThresholdWritten(const ThresholdControl& control, int asked, const Answer<int>& taken,
                                  const Device::Failure& failure)
{
    ThresholdWrites& writes = thresholdWrites_[static_cast<std::size_t>(control.Which)];
    --writes.UnderWay;
    if (taken)
        writes.Before = *taken;
    else
        ui_->StatusBar1->showMessage(
            QCoreApplication::translate("TForm1", "%1 %2 nicht gesetzt: %3")
                .arg(ThresholdTitle(control.Which), StepCaption(control.Which, asked), WriteFailureText(failure)));
    if (writes.UnderWay > 0 || state_.DemoMode)
        return;  // the demonstration's bar stands where the operator left it
    ShowThresholdStep(control, ScaleOf(control.Which).HasStep(writes.Before) ? writes.Before : asked);
}

void TForm1::ShowThresholdStep(const ThresholdControl& control, int index)
{
    control.Bar->setValue(ScaleOf(control.Which).BarPosition(index));
    ShowFitted(*control.Caption, StepCaption(control.Which, index));
    control.Caption->setToolTip({});
    control.Caption->setAccessibleDescription({});
}

void TForm1::SetTFan()
{
    StoreBarStep(thresholds_[0]);
}

void TForm1::SetTAlarm()
{
    StoreBarStep(thresholds_[1]);
}

void TForm1::SetHAlarm()
{
    StoreBarStep(thresholds_[2]);
}

// --- shutdown, log, help, about -------------------------------------------------

void TForm1::Closed()
{
    if (closing_)
        return;
    const ShutdownSteps steps {
        [this] { return savePrompt_->AskSave(); },
        [this] { return SaveSettings(settings_); },
        [this] { timer2_.stop(); },
        [this] { timer2_.start(); },
        [this] { OfferHeldEventLines(); },
        [this] {
            writes_.Finish();  // the operator's last writes still go out
            device_.Close();   // also in the demonstration: the library lets go of its port
        },
        [this] { platform_.screenSaver.Restore(); },
    };
    if (const FileResult ended = EndProgram(state_.SettingsChanged.IsSet(), state_.ScreenSaverWasActive, steps);
        !ended) {
        ShowError(ShownText(ended));
        return;
    }
    closing_ = true;
    close();
}

// Lines the event log could not take would go with the process: the
// operator may have them written to another file first. A failed write loses
// nothing and is offered again; only "&Nein" lets them go.
void TForm1::OfferHeldEventLines()
{
    // The file may take them by now; what it does not take, the question
    // below tells.
    static_cast<void>(eventLog_.WritePending());
    const ChooserFilters filters {
        {EventLogTexts::HeldLinesFilter(), QCoreApplication::translate("TForm1", "Alle Dateien (*)")}, {}, {}};
    while (eventLog_.PendingLines() > 0) {
        QMessageBox question(QMessageBox::Warning, ApplicationTitle(),
                             EventLogTexts::HeldLinesQuestion(eventLog_.PendingLines(), EventLog::FileName()),
                             QMessageBox::NoButton, this);
        QPushButton* yes = question.addButton(QCoreApplication::translate("TForm1", "&Ja"), QMessageBox::YesRole);
        QPushButton* no = question.addButton(QCoreApplication::translate("TForm1", "&Nein"), QMessageBox::NoRole);
        question.setDefaultButton(yes);
        question.setEscapeButton(no);
        question.exec();
        if (question.clickedButton() != yes)
            return;
        const std::optional<QString> path
            = fileChooser_.ChooseFileToWrite(this, EventLogTexts::HeldLinesChooserTitle(), filters);
        if (!path)
            continue;
        if (const FileResult written = eventLog_.WritePendingTo(*path); !written)
            ShowError(ShownText(written));
    }
}

void TForm1::VLOGClick()
{
    logView_->ShowLog();
}

void TForm1::CLOGClick()
{
    if (state_.DemoMode) {
        QMessageBox::information(this, EventLogTexts::DemoClearRefusalCaption(), EventLogTexts::DemoClearRefusal());
        return;
    }
    timer2_.stop();
    const FileResult cleared = eventLog_.Clear();
    timer2_.start();  // before the error box: polling goes on under it
    if (cleared)
        static_cast<void>(eventLogFault_.ToTell(cleared));  // the file takes lines: a new fault is told again
    else
        ShowError(ShownText(cleared));
}

void TForm1::Help()
{
    platform_.help.Open();
}

void TForm1::UeberL()
{
    about_->ShowAbout();
}

// --- device set-up and reactions ------------------------------------------------

void TForm1::AlarmReaktionen1Click()
{
    if (reactions_->ShowReactions(Cabinet()))
        state_.SettingsChanged.Set();
}

void TForm1::MBorder()
{
    if (limits_->ShowLimits(Cabinet()))
        state_.SettingsChanged.Set();
    // With a device the next tick reads the steps back; the demonstration's
    // ticks report none, so its bars move now (their captions follow at the
    // next tick).
    if (state_.DemoMode)
        PlaceBarsFromSettings();
}

void TForm1::MName()
{
    names_->ShowNames(Cabinet());
    ShowDeviceNames();
}

// With a device the ticks show the output marks; the demonstration's board
// shows them from the output commands alone. While a device's switch is on
// its way the item says so and takes no second click.
void TForm1::ShowToggledOutput(QAction& item, Output output, QLabel* demoMark)
{
    if (!state_.DemoMode) {
        item.setText(SwitchingCaption(item.text()));
        item.setEnabled(false);
    }
    Write<Answer<bool>>([output](Device& device) { return device.ToggleOutput(output); },
                        [this, &item, output, demoMark](const Written<Answer<bool>>& written) {
                            const OutputToggled toggled = ToggledTo(output, written.Answer);
                            item.setText(toggled.Caption);
                            item.setChecked(toggled.Forced);
                            item.setEnabled(true);
                            if (!toggled.Acknowledged)
                                ui_->StatusBar1->showMessage(
                                    QCoreApplication::translate("TForm1", "%1 nicht geschaltet: %2")
                                        .arg(OutputTitle(output), WriteFailureText(written.Failure)));
                            if (demoMark != nullptr && state_.DemoMode)
                                demoMark->setVisible(toggled.Forced);
                        });
}

void TForm1::FanSet()
{
    // The demonstration's counter follows its forced fan by itself.
    ShowToggledOutput(*ui_->FanSetM, Output::Fan, nullptr);
}

void TForm1::SecSet()
{
    ShowToggledOutput(*ui_->SecSetM, Output::SecurityAlarm, ui_->SecAlarm);
}

void TForm1::SetDig1()
{
    ShowToggledOutput(*ui_->Dig1SetM, Output::Digital1, ui_->D1Alarm);
}

// --- recording ------------------------------------------------------------------

RecordingStep::Outcome TForm1::MessInterval(RecordingStep::Trigger trigger)
{
    // No line from a device that does not answer: its readings would be the
    // library's 0s. The line is left out, as for a step without values.
    if (!watch_ || !watch_->Answered())
        return RecordingStep::Outcome::Idle;
    return recording_.MessInterval(Cabinet(), status_, ui_->LDate->text(), ui_->LTime->text(), trigger);
}

void TForm1::MMess()
{
    int result = recordingSetup_->ShowRecordingSetup(Cabinet());
    while (result == TMessM::ViewRequested) {
        recordingViewer_->ShowRecording(Cabinet());
        result = recordingSetup_->ShowRecordingSetup(Cabinet());
    }
    if (!settings_.RecordingActive) {  // stopped, or the file was cleared in the viewer
        ui_->MessLab->hide();
        timer1_.stop();
    }
    if (result != TMessM::Started)
        return;
    state_.SettingsChanged.Set();
    ui_->MessLab->show();
    if (const auto interval = TMessM::TimerInterval(settings_.Interval))
        timer1_.setInterval(*interval);
    // The first line is written at the start; after a file error (told
    // once) the timer still runs, so the recording goes on when the disk
    // takes lines again.
    MessInterval();
    if (TMessM::TimerRuns(timer1_.interval()))
        timer1_.start();
    else
        timer1_.stop();  // "1s": the polling cycle records every 2 s
}

// --- helpers --------------------------------------------------------------------

void TForm1::ShowError(const QString& text)
{
    QMessageBox::critical(this, ApplicationTitle(), text);
}

// The caption an event-log line names: the input's name as the board shows it.
QString TForm1::CaptionOf(const AlarmSource& source) const
{
    return source.NamedByDevice() ? StoredCaptionOf(board_.Of(source)) : QString();
}

}  // namespace rmk40
