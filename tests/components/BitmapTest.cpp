// The eighteen indicator pictures in the resources: 4-bit BMPs with the
// 16-colour standard palette, one lamp layout in sixteen colours, two fans.
#include "components/IndicatorPicture.h"
#include "components/TColor.h"

#include <QFile>
#include <QImage>
#include <QtEndian>
#include <gtest/gtest.h>

using rmk40components::loadIndicatorPicture;

namespace {

// A picture's resource name and the colour that fills the body of its lamp.
struct Lamp {
    const char* name;
    TColor colour;
};
// The names are resource keys and must match letter for letter, LED_MANGENTA included. The sixteen
// lamps use each colour of the palette once.
const Lamp kLamps[] = {
    {"LED_ROT", clRed},          {"LED_ROT_DUNKEL", clMaroon},
    {"LED_GRUEN", clLime},       {"LED_GRUEN_DUNKEL", clGreen},
    {"LED_BLAU", clBlue},        {"LED_BLAU_DUNKEL", clNavy},
    {"LED_GELB", clYellow},      {"LED_GELB_DUNKEL", clOlive},
    {"LED_MANGENTA", clFuchsia}, {"LED_MANGENTA_DUNKEL", clPurple},
    {"LED_CYAN", clAqua},        {"LED_CYAN_DUNKEL", clTeal},
    {"LED_GRAU", clSilver},      {"LED_GRAU_DUNKEL", clGray},
    {"LED_WEISS", clWhite},      {"LED_SCHWARZ", clBlack},
};

// In the order of the palette entries in the files, compared index by index: silver is entry 7 and
// gray entry 8.
const TColor kStandardPalette[16] = {clBlack, clMaroon, clGreen, clOlive,  clNavy, clPurple,  clTeal, clSilver,
                                     clGray,  clRed,    clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite};

// QColor::rgb() returns an opaque value with alpha 0xFF, so pixels are given that alpha before
// they are compared with it.
QRgb rgbOf(TColor c)
{
    return toQColor(c).rgb();
}

QImage picture(const char* name)
{
    return loadIndicatorPicture(QString::fromLatin1(name));
}

// Counts the pixels of one colour whatever their alpha, as the mask sets it to 0xFF; each
// comparison adds 0 or 1.
int count(const QImage& img, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) | 0xFF000000u) == colour;
    return n;
}

}  // namespace

TEST(Bitmaps, AreUncompressedFourBitWithTheStandardPalette)
{
    std::vector<const char*> names;
    for (const auto& l : kLamps)
        names.push_back(l.name);
    names.push_back("FAN_ON");
    names.push_back("FAN_OFF");
    for (const char* name : names) {
        QFile file(QStringLiteral(":/bitmaps/") + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray bmp = file.readAll();
        // 14 bytes of file header and 40 of info header make 54, and 16 palette entries of 4 bytes
        // make 64. The assertion stops the reads below from running past a short file.
        ASSERT_GE(bmp.size(), 54 + 64) << name;
        const auto* raw = reinterpret_cast<const uchar*>(bmp.constData());
        EXPECT_EQ(bmp.left(2), QByteArray("BM"));
        // Bit depth and compression lie 14 and 16 bytes into the info header, hence offsets 28 and
        // 30. The Qt helper reads little-endian on any host and needs no alignment, which 30 would
        // not give a 32-bit value.
        EXPECT_EQ(qFromLittleEndian<quint16>(raw + 28), 4) << name << ": bits per pixel";
        EXPECT_EQ(qFromLittleEndian<quint32>(raw + 30), 0u) << name << ": compression";
        for (int i = 0; i < 16; ++i) {
            // A palette entry is stored as blue, green, red and a reserved byte, so red is
            // quad[2]. Entry 9 starts at 54 + 36 = 90.
            const uchar* quad = raw + 54 + 4 * i;
            EXPECT_EQ(qRgb(quad[2], quad[1], quad[0]), rgbOf(kStandardPalette[i])) << name << " entry " << i;
        }
    }
}

TEST(Bitmaps, LampsShareOneLayoutInTheirColour)
{
    // Red serves as the pattern because its body colour differs from the white, maroon, black and
    // silver around it. In the silver lamp, body and corners could not be told apart.
    const QImage red = picture("LED_ROT");
    ASSERT_EQ(red.size(), QSize(15, 15));
    EXPECT_EQ(count(red, rgbOf(clRed)), 87);
    EXPECT_GT(count(red, rgbOf(clWhite)), 0);   // highlight
    EXPECT_GT(count(red, rgbOf(clMaroon)), 0);  // shading
    EXPECT_GT(count(red, rgbOf(clBlack)), 0);   // ring
    // The corners outside the ring carry the silver background; alpha is left out of the
    // comparison.
    for (const auto& [x, y] : {std::pair {0, 0}, {14, 0}, {0, 14}, {14, 14}})
        EXPECT_EQ(red.pixel(x, y) | 0xFF000000u, rgbOf(clSilver));
    // black ring all round the lamp
    EXPECT_EQ(red.pixel(7, 1) | 0xFF000000u, rgbOf(clBlack));
    EXPECT_EQ(red.pixel(1, 7) | 0xFF000000u, rgbOf(clBlack));
    EXPECT_EQ(red.pixel(13, 7) | 0xFF000000u, rgbOf(clBlack));
    EXPECT_EQ(red.pixel(7, 13) | 0xFF000000u, rgbOf(clBlack));

    for (const auto& lamp : kLamps) {
        const QImage img = picture(lamp.name);
        ASSERT_EQ(img.size(), QSize(15, 15)) << lamp.name;
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 15; ++x) {
                const QRgb inRed = red.pixel(x, y) | 0xFF000000u;
                // Where the pattern is red the lamp's own colour is expected, and everywhere else
                // the very same pixel. The maroon shading thus stays maroon in the lime lamp too.
                const QRgb expected = inRed == rgbOf(clRed) ? rgbOf(lamp.colour) : inRed;
                ASSERT_EQ(img.pixel(x, y) | 0xFF000000u, expected) << lamp.name << " " << x << "," << y;
            }
    }
}

TEST(Bitmaps, FansAreBlueAndGreyOnSilverInOneShape)
{
    const QImage on = picture("FAN_ON");
    const QImage off = picture("FAN_OFF");
    ASSERT_EQ(on.size(), QSize(32, 32));
    ASSERT_EQ(off.size(), QSize(32, 32));
    EXPECT_GT(count(on, rgbOf(clBlue)), 100);
    EXPECT_EQ(count(on, rgbOf(clGray)), 0);
    EXPECT_GT(count(off, rgbOf(clGray)), 100);
    EXPECT_EQ(count(off, rgbOf(clBlue)), 0);
    // 32 * 32 / 3 is 341, so more than a third of the picture must be background.
    EXPECT_GT(count(on, rgbOf(clSilver)), 32 * 32 / 3);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The counts above rule out gray in the running fan and blue in the stopped one, so
            // these two colours alone outline the shape. It must match pixel for pixel, or the fan
            // would seem to jump when it switches.
            const bool drawnOn = (on.pixel(x, y) | 0xFF000000u) == rgbOf(clBlue);
            const bool drawnOff = (off.pixel(x, y) | 0xFF000000u) == rgbOf(clGray);
            ASSERT_EQ(drawnOn, drawnOff) << x << "," << y;
        }
}

TEST(Bitmaps, UnknownNamesLoadNothing)
{
    // A name without a resource and an empty name both give a null image, which callers can test
    // for, and no substitute picture.
    EXPECT_TRUE(picture("LED_LILA").isNull());
    EXPECT_TRUE(loadIndicatorPicture(QString()).isNull());
}
