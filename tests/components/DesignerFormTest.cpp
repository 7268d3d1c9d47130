// The components placed from a window design (.ui) take its properties.
#include "ui_DesignerForm.h"

#include <QImage>
#include <gtest/gtest.h>

// What uic's setters set needs no reading back; what the design must bring
// about is a drawing: the twin line chart shows its series and threshold in
// their colours inside the single border, the lamp its switched-off picture.
TEST(DesignerForm, DesignedComponentsDrawAsDesigned)
{
    QWidget form;
    Ui::DesignerForm ui;
    ui.setupUi(&form);
    EXPECT_EQ(ui.TrendTemp->contentsRect(), QRect(2, 2, 261, 93));
    QImage chart(ui.TrendTemp->size(), QImage::Format_RGB32);
    chart.fill(Qt::magenta);
    ui.TrendTemp->render(&chart);
    int series = 0, threshold = 0;
    for (int y = 0; y < chart.height(); ++y)
        for (int x = 0; x < chart.width(); ++x) {
            series += QColor(chart.pixel(x, y)) == toQColor(clGreen);
            threshold += QColor(chart.pixel(x, y)) == toQColor(clRed);
        }
    EXPECT_GT(series, 50);
    EXPECT_GT(threshold, 50);
    EXPECT_EQ(ui.LEDTemp->ResourceName(), TLED::ResourceName(TLED::Tue, TLED::Deact));
    EXPECT_EQ(ui.FanStatus->ResourceName(), QStringLiteral("FAN_OFF"));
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
