// The components placed from a window design (.ui) take its properties.
#include "ui_DesignerForm.h"

#include <gtest/gtest.h>

TEST(DesignerForm, ComponentsTakeTheDesignedProperties)
{
    QWidget form;
    Ui::DesignerForm ui;
    ui.setupUi(&form);
    EXPECT_EQ(ui.TrendTemp->MaxVal(), 50);
    EXPECT_EQ(ui.TrendTemp->Divisions(), 100);
    EXPECT_EQ(ui.TrendTemp->Style(), TTrend::tsLine);
    EXPECT_EQ(ui.TrendTemp->Options(), TTrend::TTrendOptions(TTrend::toTwin));
    EXPECT_EQ(toTColor(ui.TrendTemp->Color()), clGreen);
    EXPECT_EQ(toTColor(ui.TrendTemp->ColorBase()), clRed);
    EXPECT_EQ(ui.TrendTemp->contentsRect(), QRect(2, 2, 261, 93));
    EXPECT_EQ(ui.LEDTemp->LEDEinAus(), TLED::Deact);
    EXPECT_EQ(ui.FanStatus->FANSet(), TFAN::FANAus);
    EXPECT_EQ(ui.FanStatus->size(), QSize(33, 33));
    EXPECT_EQ(ui.RotateLabel3->Escapement(), 15);
    EXPECT_EQ(ui.RotateLabel3->text(), QStringLiteral("50°C"));
}

// Properties written through setProperty (stdset="0"), options as a number.
TEST(DesignerForm, PropertiesSetByNameAreTakenAsWell)
{
    QWidget form;
    Ui::DesignerForm ui;
    ui.setupUi(&form);
    EXPECT_EQ(ui.TrendP1->MinVal(), 150);
    EXPECT_EQ(ui.TrendP1->MaxVal(), 250);
    EXPECT_EQ(ui.TrendP1->Style(), TTrend::tsFilled);
    EXPECT_EQ(ui.TrendP1->Options(), TTrend::TTrendOptions(TTrend::toTwin));
    EXPECT_EQ(toTColor(ui.TrendP1->Color()), clLime);
    EXPECT_EQ(ui.TrendP1->BorderStyle(), TTrend::bsSingle);
    EXPECT_EQ(ui.TrendP1->Caption(), QStringLiteral("TrendP1"));
    EXPECT_EQ(ui.LEDHum->LEDFarbe(), TLED::Gelb);
    EXPECT_EQ(ui.LEDHum->LEDEinAus(), TLED::Aus);
    EXPECT_EQ(ui.DemoModus->Escapement(), 2);
    EXPECT_EQ(ui.DemoModus->TextStyle(), TRotateLabel::tsRecessed);
    EXPECT_FALSE(ui.DemoModus->AutoSize());
    EXPECT_TRUE(ui.DemoModus->Transparent());
    EXPECT_EQ(ui.DemoModus->size(), QSize(171, 36));
}
