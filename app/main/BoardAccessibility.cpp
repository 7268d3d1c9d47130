#include "app/main/BoardAccessibility.h"

#include "app/platform/WireText.h"
#include "cabinet/ThresholdScale.h"
#include "components/ComponentsAccessibility.h"
#include "components/sled.h"

#include "ui_TForm1.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QStatusBar>

#include <algorithm>
#include <cmath>
#include <utility>

namespace rmk40 {

namespace {

constexpr const char* kCaption = "rmk40AccessibleCaption";
constexpr const char* kShownBy = "rmk40AccessibleValueLabel";
constexpr const char* kThreshold = "rmk40AccessibleThreshold";

// "Lüfter:" reads as "Lüfter".
QString CaptionOf(const QLabel& label)
{
    QString text = label.text();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

// The caption and the value text as shown now, so the name follows the value;
// a value not yet taken by the device says so ("wird gesetzt").
QString CaptionedValue(const QWidget& widget)
{
    const auto* shown = qobject_cast<const QLabel*>(widget.property(kShownBy).value<QObject*>());
    const QString caption = widget.property(kCaption).toString();
    if (!shown)
        return caption;
    const QString note = shown->accessibleDescription();
    return caption + QLatin1Char(' ') + shown->text() + (note.isEmpty() ? QString() : QStringLiteral(", ") + note);
}

class ValueLabelAccessible : public QAccessibleWidget {
public:
    explicit ValueLabelAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return CaptionedValue(*widget());
        if (t == QAccessible::Value)
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

// A bar tells the threshold it stands at, in its unit ("30°C"), not its
// position: the positions run from the highest step down.
class ThresholdBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ThresholdBarAccessible(QSlider* bar) : QAccessibleWidget(bar, QAccessible::Slider) { }

    QSlider* bar() const { return static_cast<QSlider*>(widget()); }
    const ThresholdScale& scale() const
    {
        return ScaleOf(static_cast<Threshold>(widget()->property(kThreshold).toInt()));
    }
    int index() const { return scale().IndexAtBar(bar()->value()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return CaptionedValue(*widget());
        if (t == QAccessible::Value)
            return FromWindows1252(scale().Caption(index()));
        return QAccessibleWidget::text(t);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return scale().ValueOf(index()); }
    // Moved from assistive technology as by the operator's keys, so the
    // bar's handler stores the new threshold; a value between steps takes
    // the nearest one.
    void setCurrentValue(const QVariant& value) override
    {
        const ThresholdScale& s = scale();
        const double steps = (value.toDouble() - s.First) / ThresholdScale::StepSize;
        const int nearest = std::clamp(static_cast<int>(std::lround(steps)), 0, s.StepCount - 1);
        bar()->setSliderPosition(s.BarPosition(nearest));
        bar()->triggerAction(QAbstractSlider::SliderMove);
    }
    QVariant maximumValue() const override { return scale().ValueOf(scale().StepCount - 1); }
    QVariant minimumValue() const override { return scale().ValueOf(0); }
    QVariant minimumStepSize() const override { return ThresholdScale::StepSize; }
};

// The alarm table's panel reads as the group of its lamps, with its heading.
class GroupAccessible : public QAccessibleWidget {
public:
    explicit GroupAccessible(QWidget* group) : QAccessibleWidget(group, QAccessible::Grouping) { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return widget()->property(kCaption).toString();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* BoardFactory(const QString& className, QObject* object)
{
    if (!object || !object->property(kCaption).isValid())
        return nullptr;
    if (className == QLatin1String("QLabel"))
        return new ValueLabelAccessible(static_cast<QLabel*>(object));
    if (className == QLatin1String("QSlider"))
        return new ThresholdBarAccessible(static_cast<QSlider*>(object));
    if (className == QLatin1String("QFrame"))
        return new GroupAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

// Setting the design's texts already made Qt's own interface; the next
// query must make the board's one.
void ForgetInterface(QWidget& widget)
{
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void Caption(QWidget& widget, const QString& caption, QLabel* shownBy)
{
    widget.setProperty(kCaption, caption);
    widget.setProperty(kShownBy, QVariant::fromValue<QObject*>(shownBy));
    ForgetInterface(widget);
}

void Caption(QWidget& widget, const QString& caption, QLabel& shownBy)
{
    Caption(widget, caption, &shownBy);
}

void BarCaption(QSlider& bar, const QLabel& heading, QLabel& shownBy, Threshold which)
{
    bar.setProperty(kThreshold, static_cast<int>(which));
    Caption(bar, CaptionOf(heading), shownBy);
}

// A red "!" beside a caption: the device's output is on. It tells which, to
// the eye in its tooltip and to a screen reader in its name.
void NameOutputMark(QLabel& mark, const QString& meaning)
{
    mark.setAccessibleName(meaning);
    mark.setToolTip(meaning + QLatin1Char('\n')
                    + QCoreApplication::translate("BoardAccessibility",
                                                  "Schalten von Hand: Geräte-Setup, Steuerung Ausgänge direkt"));
}

}  // namespace

void NameBoardControls(Ui::TForm1& board, const AlarmBoard& alarms)
{
    static const bool installed = [] {
        QAccessible::installFactory(BoardFactory);
        return true;
    }();
    (void)installed;

    const QString temperature = CaptionOf(*board.LabelTemperatur);
    const QString humidity = CaptionOf(*board.LabelFeuchte);
    Caption(*board.Temp, temperature, *board.Temp);
    Caption(*board.Humin, humidity, *board.Humin);
    QLabel* const phaseValues[] = {board.Phase1, board.Phase2, board.Phase3};
    QLabel* const phaseNumbers[] = {board.LabelPhase1, board.LabelPhase2, board.LabelPhase3};
    TTrend* const phaseCharts[] = {board.TrendP1, board.TrendP2, board.TrendP3};
    for (int i = 0; i < 3; ++i) {
        const QString phase
            = QCoreApplication::translate("BoardAccessibility", "Phase %1").arg(phaseNumbers[i]->text());
        Caption(*phaseValues[i], phase, *phaseValues[i]);
        phaseCharts[i]->setAccessibleName(phase);
    }
    BarCaption(*board.FanBar, *board.LabelLuefter, *board.TFan, Threshold::Fan);
    BarCaption(*board.TAlarmBar, *board.LabelTAlarm, *board.TAlarm, Threshold::TemperatureAlarm);
    BarCaption(*board.HumAlarmBar, *board.LabelHAlarm, *board.HAlarm, Threshold::HumidityAlarm);
    board.TrendTemp->setAccessibleName(temperature);
    board.TrendHum->setAccessibleName(humidity);
    board.FanStatus->setAccessibleName(CaptionOf(*board.LabelLuefter));

    // Each LED reads as the caption beside it, also when the device renames
    // the input, in the group named by the table's heading.
    for (const AlarmBoardEntry& entry : alarms.All())
        rmk40components::setAccessibleCaption(entry.Led, entry.Caption);
    Caption(*board.Panel1, board.LabelAlarmTabelle->text(), nullptr);
    NameOutputMark(*board.FanAlarm, QCoreApplication::translate("BoardAccessibility", "Lüfter-Ausgang eingeschaltet"));
    NameOutputMark(*board.SecAlarm,
                   QCoreApplication::translate("BoardAccessibility", "Sicherheitsalarm-Ausgang eingeschaltet"));
    NameOutputMark(*board.D1Alarm, QCoreApplication::translate("BoardAccessibility", "Digitalausgang 1 eingeschaltet"));

    // An open menu reads as its title, as the menu bar shows it.
    for (QMenu* menu : board.MainMenu1->findChildren<QMenu*>())
        menu->setAccessibleName(QString(menu->title()).remove(QLatin1Char('&')));

    QStatusBar* status = board.StatusBar1;
    QObject::connect(status, &QStatusBar::messageChanged, status,
                     [status](const QString& message) { status->setAccessibleName(message); });
}

}  // namespace rmk40
