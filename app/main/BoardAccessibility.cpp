#include "app/main/BoardAccessibility.h"

#include "components/ComponentsAccessibility.h"
#include "components/sled.h"

#include "ui_TForm1.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QStatusBar>

#include <utility>

namespace rmk40 {

namespace {

constexpr const char* kCaption = "rmk40AccessibleCaption";
constexpr const char* kShownBy = "rmk40AccessibleValueLabel";

// "Lüfter:" reads as "Lüfter".
QString CaptionOf(const QLabel& label)
{
    QString text = label.text();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

// The caption and the value text as shown now, so the name follows the value.
QString CaptionedValue(const QWidget& widget)
{
    const auto* shown = qobject_cast<const QLabel*>(widget.property(kShownBy).value<QObject*>());
    const QString caption = widget.property(kCaption).toString();
    return shown ? caption + QLatin1Char(' ') + shown->text() : caption;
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

class ThresholdBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ThresholdBarAccessible(QSlider* bar) : QAccessibleWidget(bar, QAccessible::Slider) { }

    QSlider* bar() const { return static_cast<QSlider*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return CaptionedValue(*widget());
        return QAccessibleWidget::text(t);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return bar()->value(); }
    // Moved from assistive technology as by the operator's keys, so the
    // bar's handler stores the new threshold.
    void setCurrentValue(const QVariant& value) override
    {
        bar()->setSliderPosition(value.toInt());
        bar()->triggerAction(QAbstractSlider::SliderMove);
    }
    QVariant maximumValue() const override { return bar()->maximum(); }
    QVariant minimumValue() const override { return bar()->minimum(); }
    QVariant minimumStepSize() const override { return bar()->singleStep(); }
};

QAccessibleInterface* BoardFactory(const QString& className, QObject* object)
{
    if (!object || !object->property(kCaption).isValid())
        return nullptr;
    if (className == QLatin1String("QLabel"))
        return new ValueLabelAccessible(static_cast<QLabel*>(object));
    if (className == QLatin1String("QSlider"))
        return new ThresholdBarAccessible(static_cast<QSlider*>(object));
    return nullptr;
}

void Caption(QWidget& widget, const QString& caption, QLabel& shownBy)
{
    widget.setProperty(kCaption, caption);
    widget.setProperty(kShownBy, QVariant::fromValue<QObject*>(&shownBy));
    // Setting the design's texts already made Qt's own interface; the next
    // query must make the captioned one.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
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
        const QString phase = QStringLiteral("Phase ") + phaseNumbers[i]->text();
        Caption(*phaseValues[i], phase, *phaseValues[i]);
        phaseCharts[i]->setAccessibleName(phase);
    }
    Caption(*board.FanBar, CaptionOf(*board.LabelLuefter), *board.TFan);
    Caption(*board.TAlarmBar, CaptionOf(*board.LabelTAlarm), *board.TAlarm);
    Caption(*board.HumAlarmBar, CaptionOf(*board.LabelHAlarm), *board.HAlarm);
    board.TrendTemp->setAccessibleName(temperature);
    board.TrendHum->setAccessibleName(humidity);
    board.FanStatus->setAccessibleName(CaptionOf(*board.LabelLuefter));

    // Each LED reads as the caption beside it, also when the device renames the input.
    for (const AlarmBoardEntry& entry : alarms.All())
        rmk40components::setAccessibleCaption(entry.Led, entry.Caption);

    // An open menu reads as its title, as the menu bar shows it.
    for (QMenu* menu : board.MainMenu1->findChildren<QMenu*>())
        menu->setAccessibleName(QString(menu->title()).remove(QLatin1Char('&')));

    QStatusBar* status = board.StatusBar1;
    QObject::connect(status, &QStatusBar::messageChanged, status,
                     [status](const QString& message) { status->setAccessibleName(message); });
}

}  // namespace rmk40
