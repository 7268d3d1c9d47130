// What the components tell assistive technology.
#include "components/JLLabel.h"
#include "components/Trend.h"
#include "components/sfan.h"
#include "components/sled.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <gtest/gtest.h>

namespace {

QString read(QWidget& w, QAccessible::Text t)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&w);
    return iface ? iface->text(t) : QStringLiteral("<none>");
}

}  // namespace

TEST(Accessibility, LedTellsStateAndColourFamily)
{
    TLED led;
    led.setObjectName(QStringLiteral("LEDTemp"));
    EXPECT_EQ(read(led, QAccessible::Name), QStringLiteral("LEDTemp"));
    EXPECT_EQ(read(led, QAccessible::Value), QStringLiteral("Ein"));
    led.setLEDEinAus(TLED::Aus);
    EXPECT_EQ(read(led, QAccessible::Value), QStringLiteral("Aus"));
    EXPECT_EQ(read(led, QAccessible::Description), QStringLiteral("Tue Aus"));
    led.setLEDFarbe(TLED::Mangenta);
    led.setLEDEinAus(TLED::Deact);
    EXPECT_EQ(read(led, QAccessible::Value), QStringLiteral("Deact"));
    EXPECT_EQ(read(led, QAccessible::Description), QStringLiteral("Mangenta Deact"));
}

TEST(Accessibility, FanTellsItsState)
{
    TFAN fan;
    EXPECT_EQ(read(fan, QAccessible::Value), QStringLiteral("FANEin"));
    fan.setFANSet(TFAN::FANAus);
    EXPECT_EQ(read(fan, QAccessible::Value), QStringLiteral("FANAus"));
}

TEST(Accessibility, ChartTellsItsNewestValuesAndRange)
{
    TTrend t;
    t.setMaxVal(50);
    t.AddValue(23);
    EXPECT_EQ(read(t, QAccessible::Value), QStringLiteral("23"));
    EXPECT_EQ(read(t, QAccessible::Description), QStringLiteral("23"));
    t.setOptions(TTrend::toTwin);
    t.AddTwinValue(35);
    EXPECT_EQ(read(t, QAccessible::Description), QStringLiteral("23; 35"));
    t.AddValue(99);  // clamped as drawn
    EXPECT_EQ(read(t, QAccessible::Value), QStringLiteral("50"));
    QAccessibleValueInterface* value = QAccessible::queryAccessibleInterface(&t)->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), 50);
    EXPECT_EQ(value->maximumValue().toInt(), 50);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
}

TEST(Accessibility, RotatedLabelTellsItsCaption)
{
    TRotateLabel l;
    l.setCaption(QStringLiteral("50°C"));
    EXPECT_EQ(read(l, QAccessible::Name), QStringLiteral("50°C"));
    l.setText(QStringLiteral("&Datei"));
    EXPECT_EQ(read(l, QAccessible::Name), QStringLiteral("&Datei"));  // drawn as is when turned
    l.setEscapement(0);
    EXPECT_EQ(read(l, QAccessible::Name), QStringLiteral("Datei"));
}
