/*
 * Lets assistive technology read the lamps, the fan, the trend chart and the rotated label. The
 * factory picks an interface by class name, and each interface asks its widget for the state at
 * every call, so nothing is cached here. Except for the rotated label, names come from
 * componentName(), which can use a caption label linked by setAccessibleCaption(). The notify
 * functions tell a listening client what changed; the client then reads it through the same
 * interfaces.
 */
#include "components/ComponentsAccessibility.h"

#include "components/AccessibleIds.h"
#include "components/JLLabel.h"
#include "components/Trend.h"
#include "components/sfan.h"
#include "components/sled.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLabel>

namespace rmk40components {

namespace {

// The dynamic property that links a component to its caption label: setAccessibleCaption() writes
// it, componentName() reads it.
constexpr const char* kCaptionLabel = "rmk40AccessibleCaptionLabel";

// The widget's own accessible name wins, then the linked caption's present text, then Qt's
// default. The caption is read at each call, so a changed text is followed.
QString componentName(const QAccessibleWidget& iface)
{
    const auto* w = static_cast<const QWidget*>(iface.object());
    if (!w->accessibleName().isEmpty())
        return w->accessibleName();
    if (const auto* caption = qobject_cast<const QLabel*>(w->property(kCaptionLabel).value<QObject*>()))
        return caption->text();
    // The qualified call bypasses the virtual text(): the interfaces' own text() calls this
    // function for the name, so a virtual call would recurse without end.
    return iface.QAccessibleWidget::text(QAccessible::Name);  // the buddy's text, if any
}

// An LED reads as the source it shows on the board.
QString ledState(TLED::TLEDEinAusType state)
{
    switch (state) {
    case TLED::Ein: return QCoreApplication::translate("ComponentsAccessibility", "Alarm");
    case TLED::Aus: return QCoreApplication::translate("ComponentsAccessibility", "kein Alarm");
    case TLED::Deact: return QCoreApplication::translate("ComponentsAccessibility", "nicht verwendet");
    }
    return {};
}

QString fanState(TFAN::TFanSet state)
{
    return state == TFAN::FANEin ? QCoreApplication::translate("ComponentsAccessibility", "Ein")
                                 : QCoreApplication::translate("ComponentsAccessibility", "Aus");
}

// "&x" reads as "x", "&&" as "&".
QString withoutAcceleratorMarks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The character after a mark is taken without a look at it: in "&&&x" the first pair gives
        // "&" and the rest "x". A mark at the very end has nothing after it and is kept.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

// A lamp reads as a check box that cannot be changed, ticked in alarm: screen
// readers know that role, where an indicator stays "unknown". A lamp without a
// state (not in use, no answer) is neither ticked nor not.
class LedAccessible : public QAccessibleWidget {
public:
    explicit LedAccessible(TLED* led) : QAccessibleWidget(led, QAccessible::CheckBox) { }

    QAccessible::State state() const override
    {
        // Starts from the base state, so that general flags such as focus and visibility are kept.
        QAccessible::State s = QAccessibleWidget::state();
        const TLED::TLEDEinAusType shown = static_cast<const TLED*>(widget())->LEDEinAus();
        s.checkable = true;
        s.readOnly = true;
        s.checked = shown == TLED::Ein;
        s.checkStateMixed = shown == TLED::Deact;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        const auto* led = static_cast<const TLED*>(widget());
        switch (t) {
        case QAccessible::Name: return componentName(*this);
        case QAccessible::Value: return ledState(led->LEDEinAus());
        case QAccessible::Description: return withAccessibleId(led, ledState(led->LEDEinAus()));
        default: return QAccessibleWidget::text(t);
        }
    }
};

// The fan reads like a lamp: ticked while it runs.
class FanAccessible : public QAccessibleWidget {
public:
    explicit FanAccessible(TFAN* fan) : QAccessibleWidget(fan, QAccessible::CheckBox) { }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.readOnly = true;
        s.checked = static_cast<const TFAN*>(widget())->FANSet() == TFAN::FANEin;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        const auto* fan = static_cast<const TFAN*>(widget());
        switch (t) {
        case QAccessible::Name: return componentName(*this);
        case QAccessible::Value: return fanState(fan->FANSet());
        case QAccessible::Description: return withAccessibleId(fan, fanState(fan->FANSet()));
        default: return QAccessibleWidget::text(t);
        }
    }
};

// Offers the chart's newest point as a number within the chart's range, beside the text form. The
// numeric side comes from the second base class, which clients reach through interface_cast().
class TrendAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TrendAccessible(TTrend* trend) : QAccessibleWidget(trend, QAccessible::Chart) { }

    const TTrend* trend() const { return static_cast<const TTrend*>(widget()); }
    int newest(const std::array<int, TTrend::kSlots>& series) const
    {
        // Only the first Divisions() slots count, with the newest last: 60 divisions read index
        // 59. The index is not checked, so Divisions() must lie between 1 and kSlots.
        return series[std::size_t(trend()->Divisions() - 1)];
    }

    // A gap reads as the dash the value labels show for it.
    QString newestText() const
    {
        return trend()->NewestIsGap() ? QStringLiteral("\u2014") : QString::number(newest(trend()->Values()));
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: return componentName(*this);
        case QAccessible::Value: return newestText();
        case QAccessible::Description: {
            QString d = newestText();
            // With the twin curve on, newest values of 23 and 45 read "23; 45".
            if (trend()->Options().testFlag(TTrend::toTwin))
                d += QStringLiteral("; ") + QString::number(newest(trend()->TwinValues()));
            return withAccessibleId(trend(), d);
        }
        default: return QAccessibleWidget::text(t);
        }
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The base class does not know of the value interface, so without this branch clients
        // would not find it. The cast matters because the result travels as void*: it moves the
        // pointer to the second base's part of the object.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return newest(trend()->Values()); }
    void setCurrentValue(const QVariant&) override { }  // the chart is read-only
    QVariant maximumValue() const override { return trend()->MaxVal(); }
    QVariant minimumValue() const override { return trend()->MinVal(); }
    QVariant minimumStepSize() const override { return 1; }
};

// Static text whose name is the caption; the description is the widget's own, with the id suffix
// while that is shown.
class RotateLabelAccessible : public QAccessibleWidget {
public:
    explicit RotateLabelAccessible(TRotateLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) { }

    QString text(QAccessible::Text t) const override
    {
        const auto* label = static_cast<const TRotateLabel*>(widget());
        if (t == QAccessible::Name) {
            // The caption is what the label shows, whatever control name it has.
            // At angle 0 an accelerator mark is not shown, so it is not read.
            if (label->ShowAccelChar() && label->Escapement() == 0)
                return withoutAcceleratorMarks(label->text());
            return label->text();
        }
        if (t == QAccessible::Description)
            return withAccessibleId(label, label->accessibleDescription());
        return QAccessibleWidget::text(t);
    }
};

}  // namespace

void setAccessibleCaption(QWidget* component, const QLabel* caption)
{
    // Stored as QObject*, the type componentName() asks for; another pointer type might not read
    // back. The const_cast serves the storage only, as the label is just read. A null caption
    // makes the name fall back to Qt's default.
    component->setProperty(kCaptionLabel, QVariant::fromValue<QObject*>(const_cast<QLabel*>(caption)));
}

// True for the types whose interfaces here put the id suffix into the description themselves. Keep
// the list in step with the factory below.
bool describesItself(const QObject* object)
{
    return qobject_cast<const TLED*>(object) || qobject_cast<const TFAN*>(object) || qobject_cast<const TTrend*>(object)
        || qobject_cast<const TRotateLabel*>(object);
}

// Qt asks with the object's class name and then with those of its base classes, so a subclass
// finds its interface too, and the static casts hold. Null leaves the object to other factories.
QAccessibleInterface* componentsAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("TLED"))
        return new LedAccessible(static_cast<TLED*>(object));
    if (className == QLatin1String("TFAN"))
        return new FanAccessible(static_cast<TFAN*>(object));
    if (className == QLatin1String("TTrend"))
        return new TrendAccessible(static_cast<TTrend*>(object));
    if (className == QLatin1String("TRotateLabel"))
        return new RotateLabelAccessible(static_cast<TRotateLabel*>(object));
    return nullptr;
}

void notifyValueChanged(QWidget* widget)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    if (!iface)
        return;
    // The event carries the text as it is now, so the widget must hold its new state before this
    // is called.
    QAccessibleValueChangeEvent value(widget, iface->text(QAccessible::Value));
    QAccessible::updateAccessibility(&value);
    // The lamp, fan and chart descriptions contain the value, so they change along with it.
    QAccessibleEvent description(widget, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&description);
}

void notifyCheckedChanged(QWidget* widget)
{
    if (!QAccessible::isActive())
        return;
    // The flags name which states changed, not their new values. Both are set because a lamp going
    // from Ein to Deact changes both; the client reads the result from state().
    QAccessible::State changed;
    changed.checked = true;
    changed.checkStateMixed = true;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
}

// The event holds no text: a client asks for the name afterwards, so set the new one first.
void notifyNameChanged(QWidget* widget)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent name(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
}

}  // namespace rmk40components
