// What the components tell assistive technology.
#include "components/ComponentsAccessibility.h"
#include "components/JLLabel.h"
#include "components/Trend.h"
#include "components/sfan.h"
#include "components/sled.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

QString read(QWidget& w, QAccessible::Text t)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&w);
    return iface ? iface->text(t) : QStringLiteral("<none>");
}

}  // namespace

TEST(Accessibility, LedIsNamedByItsCaptionAndTellsTheAlarmStateInGerman)
{
    // Parent of the lamps and labels created with new below, which it deletes at the end of the
    // test.
    QWidget board;
    auto* led = new TLED(&board);
    led->setObjectName(QStringLiteral("LEDD1"));
    auto* caption = new QLabel(QStringLiteral("Rauchgas-Melder"), &board);
    rmk40components::setAccessibleCaption(led, caption);
    EXPECT_EQ(read(*led, QAccessible::Name), QStringLiteral("Rauchgas-Melder"));
    // The name has to follow the label's current text, not the text at the time it was linked. The
    // ampersand stays, since a QLabel without a buddy shows it literally.
    caption->setText(QStringLiteral("Tür & Tor"));  // the device renamed the input
    EXPECT_EQ(read(*led, QAccessible::Name), QStringLiteral("Tür & Tor"));
    const struct {
        TLED::TLEDEinAusType state;
        const char* text;
    } states[] = {{TLED::Ein, "Alarm"}, {TLED::Aus, "kein Alarm"}, {TLED::Deact, "nicht verwendet"}};
    for (const auto& s : states) {
        led->setLEDEinAus(s.state);
        EXPECT_EQ(read(*led, QAccessible::Value), QString::fromUtf8(s.text));
        EXPECT_EQ(read(*led, QAccessible::Description), QString::fromUtf8(s.text));
    }
    // Without a caption a buddy names it; never the design name.
    auto* other = new TLED(&board);
    auto* buddy = new QLabel(QStringLiteral("&Lüfter"), &board);
    // With a buddy the ampersand marks a shortcut key, so it is dropped from the name.
    buddy->setBuddy(other);
    EXPECT_EQ(read(*other, QAccessible::Name), QStringLiteral("Lüfter"));
    TLED alone;
    alone.setObjectName(QStringLiteral("LEDTemp"));
    EXPECT_EQ(read(alone, QAccessible::Name), QString());
}

// A screen reader knows a check box; an indicator it calls "unknown".
TEST(Accessibility, LedAndFanReadAsCheckBoxesThatCannotBeChanged)
{
    // Deact maps to the mixed state, so an unused input is not mistaken for one without an alarm.
    const struct {
        TLED::TLEDEinAusType state;
        bool checked, mixed;
    } lamps[] = {{TLED::Ein, true, false}, {TLED::Aus, false, false}, {TLED::Deact, false, true}};
    TLED led;
    for (const auto& l : lamps) {
        led.setLEDEinAus(l.state);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(&led);
        EXPECT_EQ(node->role(), QAccessible::CheckBox);
        // checkable belongs to the check box role; readOnly tells the user that it cannot be
        // toggled.
        EXPECT_TRUE(node->state().checkable && node->state().readOnly);
        // The state flags are one-bit integer fields, converted here to compare as bool.
        EXPECT_EQ(bool(node->state().checked), l.checked) << int(l.state);
        EXPECT_EQ(bool(node->state().checkStateMixed), l.mixed) << int(l.state);
    }
    TFAN fan;
    // The node is fetched once and asked again after setFANSet, so it must read the fan's present
    // state. A new fan starts switched on.
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(&fan);
    EXPECT_EQ(node->role(), QAccessible::CheckBox);
    EXPECT_TRUE(node->state().checked);
    fan.setFANSet(TFAN::FANAus);
    EXPECT_FALSE(node->state().checked);
}

TEST(Accessibility, FanTellsItsState)
{
    TFAN fan;
    EXPECT_EQ(read(fan, QAccessible::Value), QStringLiteral("Ein"));
    fan.setFANSet(TFAN::FANAus);
    EXPECT_EQ(read(fan, QAccessible::Value), QStringLiteral("Aus"));
}

TEST(Accessibility, ChartTellsItsNewestValuesAndRange)
{
    TTrend t;
    // The upper limit matters below: 23 fits under 50 and is told as it is, 99 does not and
    // becomes 50.
    t.setMaxVal(50);
    t.AddValue(23);
    EXPECT_EQ(read(t, QAccessible::Value), QStringLiteral("23"));
    EXPECT_EQ(read(t, QAccessible::Description), QStringLiteral("23"));
    // With toTwin the description adds the second series after a semicolon, while Value keeps to
    // the first.
    t.setOptions(TTrend::toTwin);
    t.AddTwinValue(35);
    EXPECT_EQ(read(t, QAccessible::Description), QStringLiteral("23; 35"));
    t.AddValue(99);  // clamped as drawn
    EXPECT_EQ(read(t, QAccessible::Value), QStringLiteral("50"));
    // The same reading as numbers instead of text. The minimum of 0 is the chart's default, as
    // nothing here sets it.
    QAccessibleValueInterface* value = QAccessible::queryAccessibleInterface(&t)->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), 50);
    EXPECT_EQ(value->maximumValue().toInt(), 50);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
}

TEST(Accessibility, RotatedLabelTellsItsCaption)
{
    // A new label starts out turned, which is why the ampersand is kept until setEscapement(0).
    TRotateLabel l;
    l.setCaption(QStringLiteral("50°C"));
    EXPECT_EQ(read(l, QAccessible::Name), QStringLiteral("50°C"));
    l.setText(QStringLiteral("&Datei"));
    EXPECT_EQ(read(l, QAccessible::Name), QStringLiteral("&Datei"));  // drawn as is when turned
    // Level text treats the ampersand as a shortcut mark, so the same caption is now read without
    // it.
    l.setEscapement(0);
    EXPECT_EQ(read(l, QAccessible::Name), QStringLiteral("Datei"));
}
