// LED and fan indicators: which picture each state shows, where it is drawn,
// and that the parent's background shows around it.
#include "components/IndicatorPicture.h"
#include "components/TColor.h"
#include "components/sfan.h"
#include "components/sled.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <gtest/gtest.h>

using rmk40components::loadIndicatorPicture;

namespace {

// Differs from every lamp colour in the table below, so a background pixel cannot pass for part of
// a picture.
const QColor kParentBackground(12, 34, 56);

// Renders an indicator on a parent that paints a known background.
QImage renderOnParent(QWidget& indicator)
{
    // Lives only during this call. The indicator is borrowed: it is moved into the parent for the
    // rendering and handed back without one.
    QWidget parent;
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, kParentBackground);
    parent.setPalette(pal);
    parent.setAutoFillBackground(true);
    parent.resize(indicator.size());
    indicator.setParent(&parent);
    indicator.move(0, 0);
    QImage img(indicator.size(), QImage::Format_RGB32);
    parent.render(&img);
    // Has to happen before the parent is destroyed, as a parent deletes its children and the
    // indicator belongs to the caller, mostly on its stack. It also lets the same indicator be
    // rendered again.
    indicator.setParent(nullptr);
    return img;
}

QRgb at(const QImage& img, int x, int y)
{
    // Sets the alpha byte to FF so that the result compares with qRgb() and QColor::rgb().
    return img.pixel(x, y) | 0xFF000000u;
}

// Lamp centre colour for every colour family (rows) and state (Ein, Aus, Deact).
struct LampCase {
    TLED::TLEDFarbeType farbe;
    TColor ein;
    // There is no column for Deact, because that state shows clSilver in every family.
    TColor aus;
};
const LampCase kLampCases[] = {
    {TLED::Tue, clRed, clLime},      {TLED::Rot, clRed, clMaroon},    {TLED::Blau, clBlue, clNavy},
    {TLED::Gruen, clLime, clGreen},  {TLED::Gelb, clYellow, clOlive}, {TLED::Mangenta, clFuchsia, clPurple},
    {TLED::Grau, clSilver, clBlack}, {TLED::Cyan, clAqua, clTeal},    {TLED::Weiss, clWhite, clGray},
};

}  // namespace

TEST(Led, DefaultsAreTueEinAt17x17)
{
    TLED led;
    EXPECT_EQ(led.LEDFarbe(), TLED::Tue);
    EXPECT_EQ(led.LEDEinAus(), TLED::Ein);
    EXPECT_EQ(led.size(), QSize(17, 17));
}

TEST(Led, EveryColourAndStateShowsItsLamp)
{
    for (const auto& c : kLampCases) {
        const std::pair<TLED::TLEDEinAusType, TColor> states[]
            = {{TLED::Ein, c.ein}, {TLED::Aus, c.aus}, {TLED::Deact, clSilver}};
        for (const auto& [state, colour] : states) {
            // A new lamp for each combination, so no state carries over from the one before.
            TLED led;
            led.setLEDFarbe(c.farbe);
            led.setLEDEinAus(state);
            const QImage img = renderOnParent(led);
            // the lamp's centre pixel, picture drawn at (1, 1)
            EXPECT_EQ(at(img, 1 + 7, 1 + 7), toQColor(colour).rgb())
                << "farbe " << int(c.farbe) << " state " << int(state);
            // The middle of the picture's top row, (7, 0), lands at (8, 1) on the widget.
            EXPECT_EQ(at(img, 1 + 7, 1 + 1), qRgb(0, 0, 0)) << "black ring";
        }
    }
}

TEST(Led, StatusLampAndGreyAndWhiteFamiliesWhenOff)
{
    const std::pair<TLED::TLEDFarbeType, const char*> cases[]
        = {{TLED::Tue, "LED_GRUEN"}, {TLED::Grau, "LED_SCHWARZ"}, {TLED::Weiss, "LED_GRAU_DUNKEL"}};
    for (const auto& [farbe, picture] : cases) {
        TLED led;
        led.setLEDFarbe(farbe);
        led.setLEDEinAus(TLED::Aus);
        EXPECT_EQ(led.ResourceName(), QString::fromLatin1(picture));
        const QImage img = renderOnParent(led);
        const QImage expected = loadIndicatorPicture(QString::fromLatin1(picture));
        ASSERT_FALSE(expected.isNull());
        // The whole picture of 15 by 15 is compared. ASSERT ends the test at the first wrong pixel
        // instead of reporting up to 225 of them.
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 15; ++x)
                ASSERT_EQ(at(img, 1 + x, 1 + y), expected.pixel(x, y) | 0xFF000000u) << picture;
    }
}

TEST(Led, OuterRingShowsTheParentBackground)
{
    TLED led;
    const QImage img = renderOnParent(led);
    // The picture covers 1 to 15 in both directions, which leaves row and column 0 and 16 of the
    // 17 pixels free.
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(at(img, i, 0), kParentBackground.rgb());
        EXPECT_EQ(at(img, 0, i), kParentBackground.rgb());
        EXPECT_EQ(at(img, i, 16), kParentBackground.rgb());
        EXPECT_EQ(at(img, 16, i), kParentBackground.rgb());
    }
}

TEST(Led, ValuesOutsideTheEnumerationsDrawNothing)
{
    TLED led;
    // 42 lies beyond the nine colours. The name is then empty, and the parent's colour at the
    // lamp's centre shows that nothing was painted.
    led.setLEDFarbe(static_cast<TLED::TLEDFarbeType>(42));
    EXPECT_TRUE(led.ResourceName().isEmpty());
    const QImage img = renderOnParent(led);
    EXPECT_EQ(at(img, 8, 8), kParentBackground.rgb());
}

namespace {
// Counts paint events and passes each on, so the lamp still draws as usual.
class CountingLed : public TLED {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        ++paints;
        TLED::paintEvent(e);
    }
};
}  // namespace

TEST(Led, SettingTheSameStateStillRepaints)
{
    CountingLed led;
    // A widget that is not shown gets no paint events.
    led.show();
    // The first paint may need several rounds of the event loop; after 50 rounds without one the
    // assertion below fails instead of waiting forever.
    for (int i = 0; i < 50 && led.paints == 0; ++i)
        QApplication::processEvents();
    ASSERT_GT(led.paints, 0);
    const int before = led.paints;
    led.setLEDEinAus(led.LEDEinAus());
    QApplication::processEvents();
    // Asks for more paints, not for exactly one, since the window system may send others.
    EXPECT_GT(led.paints, before);
}

TEST(Fan, DefaultsAreFanEinAt17x17)
{
    TFAN fan;
    EXPECT_EQ(fan.FANSet(), TFAN::FANEin);
    EXPECT_EQ(fan.size(), QSize(17, 17));
}

TEST(Fan, DefaultSizeShowsTheTopLeftQuarterOfThePicture)
{
    for (const auto state : {TFAN::FANEin, TFAN::FANAus}) {
        TFAN fan;
        fan.setFANSet(state);
        const QImage picture = loadIndicatorPicture(fan.ResourceName());
        ASSERT_EQ(picture.size(), QSize(32, 32));
        const QImage img = renderOnParent(fan);
        ASSERT_EQ(img.size(), QSize(17, 17));
        // From (1, 1) there is room for 16 of the picture's 32 columns and rows; the rest is cut
        // off, not scaled down.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(at(img, 1 + x, 1 + y), picture.pixel(x, y) | 0xFF000000u) << x << "," << y;
        EXPECT_EQ(at(img, 0, 5), kParentBackground.rgb());
    }
}

TEST(Fan, MainWindowSizeShowsTheWholePicture)
{
    TFAN fan;
    fan.resize(33, 33);
    fan.setFANSet(TFAN::FANAus);
    EXPECT_EQ(fan.ResourceName(), QStringLiteral("FAN_OFF"));
    const QImage picture = loadIndicatorPicture(QStringLiteral("FAN_OFF"));
    const QImage img = renderOnParent(fan);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(at(img, 1 + x, 1 + y), picture.pixel(x, y) | 0xFF000000u);
    fan.setFANSet(TFAN::FANEin);
    // The earlier image is still that of FAN_OFF, so this compares the two states at full size.
    EXPECT_NE(renderOnParent(fan), img);
}
