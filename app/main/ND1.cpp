#include "app/main/ND1.h"

#include "app/eventlog/EventLogTexts.h"
#include "app/eventlog/TLOGView.h"
#include "app/main/AlarmBoard.h"
#include "app/main/BoardAccessibility.h"
#include "app/main/BoardArt.h"
#include "app/main/INIwrite.h"
#include "app/main/Unit2.h"
#include "app/main/uber.h"
#include "app/platform/AlarmNotifier.h"
#include "app/platform/ApplicationTitle.h"
#include "app/platform/Beeper.h"
#include "app/platform/Clock.h"
#include "app/platform/HelpViewer.h"
#include "app/platform/ProcessLauncher.h"
#include "app/platform/ScreenSaver.h"
#include "app/platform/WireText.h"
#include "app/recording/MessT.h"
#include "app/recording/messLog.h"
#include "app/settings/ReactionTable.h"
#include "app/settings/SettingsError.h"
#include "app/settings/SettingsFile.h"
#include "app/settings/TextBuffer.h"
#include "app/setup/AlAkt.h"
#include "app/setup/MWerte.h"
#include "app/setup/PNames.h"
#include "components/JLLabel.h"
#include "components/Trend.h"
#include "components/sfan.h"
#include "components/sled.h"

#include "ui_TForm1.h"

#include <rmk40.h>

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QShortcut>

#include <cstring>
#include <span>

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

int Draw(int choices)
{
    return QRandomGenerator::global()->bounded(choices);
}

}  // namespace

TForm1::TForm1(MonitorPlatform platform, QWidget* parent)
    : QMainWindow(parent),
      ui_(std::make_unique<Ui::TForm1>()),
      platform_(platform),
      eventLog_(platform.clock),
      recording_(settings_, readings_, [this](const QString& error) { recordingNotice_.Show(error); })
{
    ui_->setupUi(this);
    NameBoardControls(*ui_);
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
    names_ = std::make_unique<TPName>(settings_, this);
    logView_ = std::make_unique<TLOGView>(eventLog_, this);
    portDialog_ = std::make_unique<TForm2>(this);
    recordingViewer_ = std::make_unique<TMessTab>(
        settings_, [this](const QString& error) { ShowError(error); }, RecordingFile::FileName(), this);
    about_ = std::make_unique<Tueber>(this);
    savePrompt_ = std::make_unique<TForm5>(this);
    reactions_ = std::make_unique<TForm3>(settings_, state_.AlarmState, fileChooser_, this);

    ConnectHandlers();
}

TForm1::~TForm1() = default;

void TForm1::ConnectHandlers()
{
    connect(&timer2_, &QTimer::timeout, this, &TForm1::Timer2Timer);
    connect(&timer1_, &QTimer::timeout, this, &TForm1::MessInterval);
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

    settings_.RecordingActive = false;
    settings_.Temp = settings_.TempGrenz = settings_.Hum = settings_.HumGrenz = false;
    settings_.P1 = settings_.P1Grenz = settings_.P2 = settings_.P2Grenz = settings_.P3 = settings_.P3Grenz = false;
    settings_.TempMin = 20;
    settings_.TempMax = 35;
    settings_.HumMin = 30;
    settings_.HumMax = 90;
    settings_.P1Min = settings_.P2Min = settings_.P3Min = 220;
    settings_.P1Max = settings_.P2Max = settings_.P3Max = 235;
    settings_.Interval = 6;

    state_.ScreenSaverWasActive = platform_.screenSaver.SuspendIfActive();
    std::memset(initialStatus_, 0, sizeof initialStatus_);
    std::memset(state_.PreviousAlarmStatus, 0, sizeof state_.PreviousAlarmStatus);
    alarmStatus_ = initialStatus_;

    RemoveStraySaveFiles();
    LoadSettings(settings_);
    PlaceBarsFromSettings();
    ShowThresholdCaptions();

    ui_->StatusBar1->showMessage(QStringLiteral("Initialisiere RMK40..."));
    const std::int32_t chosen = portDialog_->ChoosePort();
    if (chosen >= 5) {
        EnterDemoMode(QStringLiteral("Demo-Modus"), QStringLiteral("Demo-Modus ohne RMK40"));
    } else {
        state_.PortIndex = chosen;
        if (RMK40Init(state_.PortIndex)) {
            ui_->StatusBar1->showMessage(QStringLiteral("RMK40 an COM%1 initialisiert").arg(state_.PortIndex + 1));
            RMK40GetAlarms();  // the driver keeps it for the names' not-in-use marks
        } else {
            EnterDemoMode(QStringLiteral("RMK40-Error"), QStringLiteral("Kann RMK40 nicht initialisieren !"));
        }
    }

    state_.AlarmState.fill(0);
    if (state_.DemoMode) {
        ui_->DemoModus->show();
        for (const AlarmBoardEntry& entry : kAlarmBoard)
            if (entry.position != 4)  // phase 3 is shown as not in use
                Led(entry.led).SetLEDEinAus(TLED::Aus);
        CopyCaptionsToNameCache();
    } else {
        StartWithDevice();
    }

    state_.LastFanStatus = state_.LastSecAlarm = state_.LastDig1Alarm = 0;
    timer2_.start();
}

void TForm1::EnterDemoMode(const QString& banner, const QString& status)
{
    state_.DemoMode = true;
    ui_->DemoModus->SetCaption(banner);
    ui_->DemoModus->show();
    ui_->StatusBar1->showMessage(status);
}

std::array<TForm1::CachedName, 10> TForm1::NameCache()
{
    return {{
        {ui_->ATP1, settings_.NameP1},
        {ui_->ATP2, settings_.NameP2},
        {ui_->ATP3, settings_.NameP3},
        {ui_->ATD1, settings_.NameD1},
        {ui_->ATD2, settings_.NameD2},
        {ui_->ATD3, settings_.NameD3},
        {ui_->ATMain1, settings_.NameMain1},
        {ui_->ATBat1, settings_.NameBat1},
        {ui_->ATMain2, settings_.NameMain2},
        {ui_->ATBat2, settings_.NameBat2},
    }};
}

void TForm1::CopyCaptionsToNameCache()
{
    for (const auto& [label, name] : NameCache())
        CopyText(name, ToWindows1252(label->text()));
}

void TForm1::StartWithDevice()
{
    ui_->FVersion->setText(FromWindows1252(RMK40GetSoftVer()) + QStringLiteral(")"));
    ui_->FVersion->show();
    ui_->FLabel->show();
    ShowDeviceNames();
    for (const AlarmBoardEntry& entry : kAlarmBoard)
        Led(entry.led).SetLEDEinAus(TLED::Deact);
    alarmStatus_ = RMK40GetAlarms();
    for (const AlarmBoardEntry& entry : kAlarmBoard)
        if (alarmStatus_[entry.position] == '0')
            Led(entry.led).SetLEDEinAus(TLED::Aus);
}

void TForm1::ShowDeviceNames()
{
    ui_->ATP1->setText(FromWindows1252(RMK40PhaseName(0, "")));
    ui_->ATP2->setText(FromWindows1252(RMK40PhaseName(1, "")));
    ui_->ATP3->setText(FromWindows1252(RMK40PhaseName(2, "")));
    ui_->ATMain1->setText(FromWindows1252(RMK40MainName(0, "")));
    ui_->ATBat1->setText(FromWindows1252(RMK40BatteryName(0, "")));
    ui_->ATMain2->setText(FromWindows1252(RMK40MainName(1, "")));
    ui_->ATBat2->setText(FromWindows1252(RMK40BatteryName(1, "")));
    ui_->ATD1->setText(FromWindows1252(RMK40DigitalName(0, "")));
    ui_->ATD2->setText(FromWindows1252(RMK40DigitalName(1, "")));
    ui_->ATD3->setText(FromWindows1252(RMK40DigitalName(2, "")));
}

void TForm1::PlaceBarsFromSettings()
{
    if (settings_.TempFan >= 0 && settings_.TempFan <= 3)
        ui_->FanBar->setValue(3 - settings_.TempFan);
    if (settings_.TempAlarm >= 0 && settings_.TempAlarm <= 3)
        ui_->TAlarmBar->setValue(3 - settings_.TempAlarm);
    if (settings_.HumAlarm >= 0 && settings_.HumAlarm <= 1)
        ui_->HumAlarmBar->setValue(1 - settings_.HumAlarm);
}

void TForm1::ShowThresholdCaptions()
{
    ui_->TFan->setText(Degrees(40 - 5 * ui_->FanBar->value()));
    ui_->TAlarm->setText(Degrees(50 - 5 * ui_->TAlarmBar->value()));
    ui_->HAlarm->setText(Percent(95 - 5 * ui_->HumAlarmBar->value()));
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
    if (state_.DemoMode)
        DemoTick();
    else
        DeviceTick();
    ticking_ = false;
}

void TForm1::DemoTick()
{
    TTrend& temperature = *ui_->TrendTemp;
    if (state_.DemoCycle > 20) {
        temperature.AddValue(26 + Draw(2));
        if (state_.DemoCycle == 40 && ui_->FanStatus->FANSet() == TFAN::FANAus)
            ui_->FanStatus->SetFANSet(TFAN::FANEin);
        if (!ui_->FanSetM->isChecked())
            --state_.DemoCycle;
    }
    if (state_.DemoCycle <= 20) {
        temperature.AddValue(24 - Draw(2));
        if (state_.DemoCycle == 20 && ui_->FanStatus->FANSet() == TFAN::FANEin)
            ui_->FanStatus->SetFANSet(TFAN::FANAus);
        --state_.DemoCycle;
    }
    if (state_.DemoCycle == 0)
        state_.DemoCycle = 40;

    ui_->TFan->setText(Degrees(40 - 5 * ui_->FanBar->value()));
    const int alarmLine = 50 - 5 * ui_->TAlarmBar->value();
    temperature.AddTwinValue(alarmLine);
    ui_->TAlarm->setText(Degrees(alarmLine));
    ui_->TrendHum->AddValue(34 + Draw(3));
    const int humidityLine = 95 - 5 * ui_->HumAlarmBar->value();
    ui_->TrendHum->AddTwinValue(humidityLine);
    ui_->HAlarm->setText(Percent(humidityLine));

    const int phase1 = 216 + Draw(3);
    const int phase2 = 220 + Draw(3);
    ui_->TrendP1->AddValue(phase1);
    ui_->Phase1->setText(Volts(phase1));
    ui_->TrendP2->AddValue(phase2);
    ui_->Phase2->setText(Volts(phase2));
}

void TForm1::DeviceTick()
{
    if (settings_.RecordingActive)
        ui_->MessLab->setVisible(ui_->MessLab->isHidden());
    alarmStatus_ = RMK40GetAlarms();
    ui_->SecAlarm->setVisible(RMK40GetSecAlarm());
    ui_->D1Alarm->setVisible(RMK40GetDig1Alarm());
    EvaluateAlarms(alarmStatus_);
    ShowOutputStates();
    ShowMeasurements();
    FollowDeviceThresholds();
    ShowPhases(alarmStatus_);
    if (settings_.RecordingActive && TMessM::RecordsWithPollingCycle(timer1_.interval()))
        MessInterval();
}

void TForm1::EvaluateAlarms(const char* status)
{
    // An alarm query without answer is no news: treating its empty text (or
    // another request's late reply) as a change would log a standing
    // humidity alarm as ended.
    if (!IsAlarmStatus(status) || std::strcmp(status, state_.PreviousAlarmStatus) == 0) {
        ReportEventLog(eventLog_.WritePending());  // lines kept from a full disk
        return;
    }

    QStringList lines;
    for (const AlarmBoardEntry& entry : kAlarmBoard) {
        const int p = entry.position;
        const QString caption = entry.caption ? CaptionOf(entry.caption) : QString();
        if (status[p] == '1') {
            platform_.beeper.Beep();
            if (state_.AlarmState[p] == 0) {
                lines << eventLog_.BeginLine(p, caption);
                platform_.notifier.AlarmBegan(p, lines.last());
                state_.AlarmState[p] = 1;
                Led(entry.led).SetLEDEinAus(TLED::Ein);
                StartReaction(p);
            }
        } else if (state_.AlarmState[p] == 1) {
            lines << eventLog_.EndLine(p, caption);
            platform_.notifier.AlarmEnded(p, lines.last());
            state_.AlarmState[p] = 0;
            Led(entry.led).SetLEDEinAus(TLED::Aus);
        }
    }
    const EventLog::AppendResult appended = eventLog_.Append(lines);
    std::strncpy(state_.PreviousAlarmStatus, status, sizeof state_.PreviousAlarmStatus - 1);
    ReportEventLog(appended);
}

void TForm1::ReportEventLog(const EventLog::AppendResult& result)
{
    if (!result.reportOnce.isEmpty())
        eventLogNotice_.Show(result.reportOnce);  // told once; later ticks stay quiet
}

void TForm1::StartReaction(int position)
{
    for (const ReactionRow& row : ReactionTable(settings_)) {
        if (row.StatusPosition != position)
            continue;
        const std::string_view program = row.ProgramText();
        if (row.Enabled && !program.empty())
            platform_.launcher.StartCommandLine(FromWindows1252(program));
    }
}

void TForm1::ShowOutputStates()
{
    const int fan = RMK40GetFanStatus() ? 1 : 0;
    if (fan != state_.LastFanStatus) {
        ui_->FanStatus->SetFANSet(fan ? TFAN::FANEin : TFAN::FANAus);
        ui_->FanAlarm->setVisible(fan == 1);
    }
    state_.LastFanStatus = fan;

    const int security = RMK40GetSecAlarm() ? 1 : 0;
    if (security != state_.LastSecAlarm)
        ui_->SecAlarm->setVisible(security == 1);
    state_.LastSecAlarm = security;

    const int digital = RMK40GetDig1Alarm() ? 1 : 0;
    if (digital != state_.LastDig1Alarm)
        ui_->D1Alarm->setVisible(digital == 1);
    state_.LastDig1Alarm = digital;
}

void TForm1::ShowMeasurements()
{
    const int celsius = RMK40GetTemp();
    ui_->TrendTemp->AddValue(celsius);
    ui_->Temp->setText(Degrees(celsius));
    const int humidity = RMK40GetHum();
    ui_->TrendHum->AddValue(humidity);
    ui_->Humin->setText(Percent(humidity));
}

void TForm1::FollowDeviceThresholds()
{
    const int fan = RMK40TempFan(9);
    if (fan >= 0 && fan <= 3) {
        ui_->FanBar->setValue(3 - fan);
        ui_->TFan->setText(Degrees(25 + 5 * fan));
    }
    const int alarm = RMK40TempAlarm(9);
    if (alarm >= 0 && alarm <= 3) {
        ui_->TAlarmBar->setValue(3 - alarm);
        ui_->TAlarm->setText(Degrees(35 + 5 * alarm));
        ui_->TrendTemp->AddTwinValue(35 + 5 * alarm);
    }
    const int humidity = RMK40HumAlarm(9);
    if (humidity == 0 || humidity == 1) {
        ui_->HumAlarmBar->setValue(1 - humidity);
        ui_->HAlarm->setText(Percent(90 + 5 * humidity));
        ui_->TrendHum->AddTwinValue(90 + 5 * humidity);
    }
}

void TForm1::ShowPhases(const char* status)
{
    TTrend* charts[] = {ui_->TrendP1, ui_->TrendP2, ui_->TrendP3};
    QLabel* labels[] = {ui_->Phase1, ui_->Phase2, ui_->Phase3};
    for (int i = 0; i < 3; ++i) {
        if (status[2 + i] == 'X')
            continue;
        const int volts = RMK40GetPhase(i);
        charts[i]->AddValue(volts);
        labels[i]->setText(Volts(volts));
    }
}

// --- threshold bars -------------------------------------------------------------

// The bar's top position is the highest step: the index counts from the bottom.
void TForm1::StoreBarStep(const QSlider& bar, std::int32_t& field, std::int32_t (*command)(std::int32_t))
{
    field = bar.maximum() - bar.sliderPosition();
    state_.SettingsChanged.Set();
    if (!state_.DemoMode)
        command(field);
}

void TForm1::SetTFan()
{
    StoreBarStep(*ui_->FanBar, settings_.TempFan, RMK40TempFan);
}

void TForm1::SetTAlarm()
{
    StoreBarStep(*ui_->TAlarmBar, settings_.TempAlarm, RMK40TempAlarm);
}

void TForm1::SetHAlarm()
{
    StoreBarStep(*ui_->HumAlarmBar, settings_.HumAlarm, RMK40HumAlarm);
}

// --- shutdown, log, help, about -------------------------------------------------

void TForm1::Closed()
{
    if (closing_)
        return;
    if (state_.SettingsChanged && savePrompt_->AskSave()) {
        timer2_.stop();
        try {
            SaveSettings(settings_);
        } catch (const SettingsError& error) {
            // The program stays open, so it goes on watching the cabinet.
            timer2_.start();
            ShowError(FromWindows1252(error.what()));
            return;
        }
    }
    timer2_.stop();
    RMK40Close();
    if (state_.ScreenSaverWasActive)
        platform_.screenSaver.Restore();
    closing_ = true;
    close();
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
    const QString error = eventLog_.Clear();
    timer2_.start();  // before the error box: polling goes on under it
    if (!error.isEmpty())
        ShowError(error);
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
    if (reactions_->ShowReactions(state_.DemoMode))
        state_.SettingsChanged.Set();
}

void TForm1::MBorder()
{
    if (limits_->ShowLimits(state_.DemoMode))
        state_.SettingsChanged.Set();
    // With a device the next tick reads the steps back; without one the bars
    // move now (their captions follow at the next tick).
    if (state_.DemoMode)
        PlaceBarsFromSettings();
}

void TForm1::MName()
{
    names_->ShowNames(state_.DemoMode);
    if (state_.DemoMode)
        ShowNamesFromCache();
    else
        ShowDeviceNames();
}

void TForm1::ShowNamesFromCache()
{
    for (const auto& [label, name] : NameCache())
        label->setText(FromWindows1252(TextOf(name)));
}

void TForm1::ToggleOutput(QAction& item, const QString& einCaption, const QString& autoCaption, bool (*command)(),
                          const std::function<void(bool forcing)>& demoEffect)
{
    const bool forced = state_.DemoMode ? item.text() == einCaption : command();
    item.setText(forced ? autoCaption : einCaption);
    item.setChecked(forced);
    if (state_.DemoMode)
        demoEffect(forced);
}

void TForm1::FanSet()
{
    ToggleOutput(*ui_->FanSetM, QStringLiteral("Lüfter EIN"), QStringLiteral("Lüfter AUTO"), RMK40SetFanStatus,
                 [this](bool forcing) { state_.DemoCycle = forcing ? 40 : 20; });
}

void TForm1::SecSet()
{
    ToggleOutput(*ui_->SecSetM, QStringLiteral("Sicherheitsalarm EIN"), QStringLiteral("Sicherheitsalarm AUTO"),
                 RMK40SetSecAlarm, [this](bool forcing) { ui_->SecAlarm->setVisible(forcing); });
}

void TForm1::SetDig1()
{
    ToggleOutput(*ui_->Dig1SetM, QStringLiteral("Digitalausgang1 EIN"), QStringLiteral("Digitalausgang1 AUTO"),
                 RMK40SetDig1Alarm, [this](bool forcing) { ui_->D1Alarm->setVisible(forcing); });
}

// --- recording ------------------------------------------------------------------

RecordingStep::Outcome TForm1::MessInterval()
{
    return recording_.MessInterval(state_.DemoMode, alarmStatus_, ui_->LDate->text(), ui_->LTime->text());
}

void TForm1::MMess()
{
    int result = recordingSetup_->ShowRecordingSetup(state_.DemoMode);
    while (result == TMessM::ViewRequested) {
        recordingViewer_->ShowRecording(state_.DemoMode);
        result = recordingSetup_->ShowRecordingSetup(state_.DemoMode);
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

TLED& TForm1::Led(const char* name) const
{
    return *findChild<TLED*>(QString::fromLatin1(name));
}

QString TForm1::CaptionOf(const char* label) const
{
    return findChild<QLabel*>(QString::fromLatin1(label))->text();
}

}  // namespace rmk40
