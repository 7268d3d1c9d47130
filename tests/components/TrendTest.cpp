// The trend chart: properties, series operations and the drawing
// arithmetic of its five styles, checked on the off-screen surface.
#include "components/Trend.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

QRgb rgbOf(TColor c)
{
    return toQColor(c).rgb();
}

// Setting the alpha byte to 0xFF makes comparisons with qRgb() and rgbOf() depend on the three
// colour channels alone. The point must lie inside the image, since QImage::pixel() has no useful
// result outside it.
QRgb at(const QImage& img, int x, int y)
{
    return img.pixel(x, y) | 0xFF000000u;
}

// A chart of the given outer size, range and style, all slots at value.
struct ChartSetup {
    int width;
    int height;
    int minVal;
    int maxVal;
    TTrend::TTrendStyle style;
    int divisions = TTrend::kSlots;
};

// The range and the divisions have to be set before the loop: AddValue() clamps to the range in
// force at the time and shifts the slots in use at the time. The options are left as they are, so
// a test sets those itself.
void configure(TTrend& t, const ChartSetup& s, int fillValue)
{
    t.resize(s.width, s.height);
    t.setMinVal(s.minVal);
    t.setMaxVal(s.maxVal);
    t.setDivisions(s.divisions);
    t.setStyle(s.style);
    t.setColor(clGreen);
    t.setColorBase(clRed);
    // As many additions as there are divisions push the sample data out of the slots in use. With
    // 10 divisions, slots 0 to 9 end at fillValue and the later ones keep their sample values.
    for (int i = 0; i < s.divisions; ++i) {
        t.AddValue(fillValue);
        t.AddTwinValue(fillValue);
    }
}

// Scans row by row from the top, so the first hit is the highest row holding the colour. No hit
// gives -1, which equals no row and so fails a comparison with an expected one.
int topmostRowWith(const QImage& img, QRgb colour)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (at(img, x, y) == colour)
                return y;
    return -1;
}

}  // namespace

TEST(TrendProperties, ConstructorDefaultsAndSampleData)
{
    TTrend t;
    EXPECT_EQ(t.MinVal(), 0);
    EXPECT_EQ(t.MaxVal(), 100);
    EXPECT_EQ(t.Divisions(), 20);
    EXPECT_EQ(t.Style(), TTrend::tsBar);
    EXPECT_EQ(t.Options(), TTrend::TTrendOptions());
    EXPECT_EQ(toTColor(t.ColorBase()), clAqua);
    EXPECT_EQ(t.DepthX(), 10);
    EXPECT_EQ(t.DepthY(), 10);
    bool anyNonZero = false;
    for (int i = 0; i < TTrend::kSlots; ++i) {
        const int v = t.Values()[i];
        const int twin = t.TwinValues()[i];
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 99);
        ASSERT_GE(twin, 0);
        // The twin lies strictly below its value, except that a value of 0 leaves no room below it
        // and both are 0.
        ASSERT_TRUE(twin < v || (v == 0 && twin == 0)) << "slot " << i;
        anyNonZero |= v != 0;
    }
    // A series of zeros would pass the checks in the loop, so this one proves there is something
    // to see.
    EXPECT_TRUE(anyNonZero);
}

TEST(TrendProperties, DivisionsAreClampedToTwoToHundred)
{
    const std::pair<int, int> cases[]
        = {{150, 100}, {100, 100}, {50, 50}, {2, 2}, {1, 2}, {0, 2}, {-5, 2}, {INT_MIN, 2}, {INT_MAX, 100}};
    for (const auto& [given, stored] : cases) {
        TTrend t;
        t.setDivisions(given);
        EXPECT_EQ(t.Divisions(), stored) << "given " << given;
    }
}

TEST(TrendProperties, SettersDoNotReclampStoredValues)
{
    TTrend t;
    // With two divisions the newest slot is 1. The 90 goes in under the default maximum of 100 and
    // stays when that drops to 50, so the series may hold values outside the current range.
    t.setDivisions(2);
    t.AddValue(90);
    t.setMaxVal(50);
    EXPECT_EQ(t.Values()[1], 90);
}

TEST(TrendSeries, AddValueClampsAndShiftsOnlyTheSlotsInUse)
{
    TTrend t;
    t.setMinVal(10);
    t.setMaxVal(20);
    const auto before = t.Values();
    // Against the range 10 to 20, the additions of 25, 5 and 15 are stored as 20, 10 and 15. The
    // newest value goes to slot Divisions() - 1, here 19.
    t.AddValue(25);
    EXPECT_EQ(t.Values()[19], 20);
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(t.Values()[i], before[i + 1]) << "slot " << i;
    for (int i = 20; i < TTrend::kSlots; ++i)
        EXPECT_EQ(t.Values()[i], before[i]) << "slot " << i;
    t.AddValue(5);
    EXPECT_EQ(t.Values()[19], 10);
    EXPECT_EQ(t.Values()[18], 20);
    t.AddValue(15);
    EXPECT_EQ(t.Values()[19], 15);
}

TEST(TrendSeries, AddTwinValueWorksOnTheTwinSeriesAlone)
{
    TTrend t;
    const auto values = t.Values();
    t.AddTwinValue(1000);
    EXPECT_EQ(t.TwinValues()[19], 100);
    EXPECT_EQ(t.Values(), values);
}

TEST(TrendSeries, ClearStoresZeroNotMinValInTheSlotsInUse)
{
    // The range excludes 0, so a stored 0 can be told from a stored minimum of 150. Thirty
    // divisions in place of the default 20 show that clearing follows the divisions set.
    TTrend t;
    t.setMinVal(150);
    t.setMaxVal(250);
    t.setDivisions(30);
    const auto before = t.Values();
    const auto twinBefore = t.TwinValues();
    t.Clear();
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(t.Values()[i], 0);
    for (int i = 30; i < TTrend::kSlots; ++i)
        EXPECT_EQ(t.Values()[i], before[i]);
    EXPECT_EQ(t.TwinValues(), twinBefore);
    t.ClearTwin();
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(t.TwinValues()[i], 0);
    for (int i = 30; i < TTrend::kSlots; ++i)
        EXPECT_EQ(t.TwinValues()[i], twinBefore[i]);
}

TEST(TrendShiftColor, ChannelsMoveAndSaturate)
{
    struct Case {
        TColor colour;
        int amount;
        TColor expected;
    };
    // Each byte moves on its own and stops at 0 or 255. For 0x00FF0080 with +100, FF stays FF, 00
    // becomes 64 hex, and 80 hex is 128 + 100 = 228, or E4. The INT_MAX and INT_MIN rows need a
    // sum that cannot wrap.
    const Case cases[] = {
        {0x00C0C0C0, +60, 0x00FCFCFC},     {0x00008000, -60, 0x00004400},
        {0x00FFFFFF, +60, 0x00FFFFFF},     {0x00000000, -60, 0x00000000},
        {0x00123456, 0, 0x00123456},       {0x80000005, 0, 0x00000005},        // system colour: low three bytes only
        {0x00FF0080, +100, 0x00FF64E4},    {0x00102030, INT_MAX, 0x00FFFFFF},  // no overflow
        {0x00102030, INT_MIN, 0x00000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TTrend::ShiftColor(c.colour, c.amount), c.expected)
            << std::hex << c.colour << " by " << std::dec << c.amount;
}

TEST(TrendSurface, IsWhiteWithABlackFrame)
{
    TTrend t;
    t.resize(40, 30);
    t.setMaxVal(t.MinVal());  // no scale: nothing but the surface
    const QImage s = t.RenderSurface();
    ASSERT_EQ(s.size(), QSize(40, 30));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool edge = x == 0 || y == 0 || x == 39 || y == 29;
            ASSERT_EQ(at(s, x, y), edge ? qRgb(0, 0, 0) : qRgb(255, 255, 255)) << x << "," << y;
        }
}

// The temperature chart: 265 x 97, 100 divisions, 0..50, step 2.59, h = 1.
TEST(TrendLine, TemperatureChartSlotsAndRows)
{
    TTrend t;
    // The step is (265 - 6) / 100 = 2.59, with a margin of 3 on either side. Slot 99 then lies at
    // R(3 + 99 x 2.59 + 1) = R(260.41) = 260, and the scale has 97 - 6 = 91 rows.
    configure(t, {265, 97, 0, 50, TTrend::tsLine}, 25);
    const QImage s = t.RenderSurface();
    const QRgb green = rgbOf(clGreen);
    // Value 25 lies on row 97 - ((91 x 25) div 50 + 3) = 49, from slot 0 at
    // x = 4 to slot 99 at x = 260.
    for (int x = 4; x <= 260; ++x)
        ASSERT_EQ(at(s, x, 49), green) << "x " << x;
    EXPECT_NE(at(s, 3, 49), green);
    EXPECT_NE(at(s, 261, 49), green);
    EXPECT_EQ(topmostRowWith(s, green), 49);
}

// A spike to the top of the range in one slot lands on row 3 (the top margin)
// at the slot's rounded position and nowhere beside it.
TEST(TrendLine, SpikeLandsOnTheSlotsRoundedPosition)
{
    struct Case {
        const char* why;
        int width, height, maxVal, slot, x;
    };
    // 256 pixels make the step (256 - 6) / 100 = 2.5. Slot 1 is the telling case: 6.5 goes to 6
    // where rounding halves up would give 7, while 11.5 goes to 12 either way. Height 60 and
    // maximum 54 give one row per unit, so the spike is at 60 - (54 + 3) = 3.
    const Case cases[] = {
        // step 2.59: R(3 + 50 x 2.59 + 1) = R(133.5) = 134
        {"temperature chart, slot 50", 265, 97, 50, 50, 134},
        // step 2.5, R(step) = 2, h = 1: halves round to even
        {"256 pixels, slot 1 at R(6.5)", 256, 60, 54, 1, 6},
        {"256 pixels, slot 3 at R(11.5)", 256, 60, 54, 3, 12},
        {"256 pixels, slot 0", 256, 60, 54, 0, 4},
    };
    const QRgb green = rgbOf(clGreen);
    for (const auto& c : cases) {
        TTrend t;
        configure(t, {c.width, c.height, 0, c.maxVal, TTrend::tsLine}, 0);
        // With 100 divisions the value added in turn i ends in slot i, shifted left from slot 99
        // by the later additions.
        for (int i = 0; i < 100; ++i)
            t.AddValue(i == c.slot ? c.maxVal : 0);
        const QImage s = t.RenderSurface();
        ASSERT_EQ(topmostRowWith(s, green), 3) << c.why;
        EXPECT_EQ(at(s, c.x, 3), green) << c.why;
        EXPECT_NE(at(s, c.x - 1, 3), green) << c.why;
        EXPECT_NE(at(s, c.x + 1, 3), green) << c.why;
    }
}

TEST(TrendLine, TwinLineIsDrawnInColorBaseOverTheMainLine)
{
    TTrend t;
    configure(t, {265, 97, 0, 50, TTrend::tsLine}, 25);
    t.setOptions(TTrend::toTwin);
    const QImage s = t.RenderSurface();
    EXPECT_EQ(at(s, 100, 49), rgbOf(clRed));  // both lines on row 49: twin on top
    t.ClearTwin();
    const QImage apart = t.RenderSurface();
    EXPECT_EQ(at(apart, 100, 49), rgbOf(clGreen));
    EXPECT_EQ(at(apart, 100, 97 - 3), rgbOf(clRed));  // twin 0 on the bottom margin
}

TEST(TrendFilled, ClearedPhaseChartShowsOnlyTheWhiteSurface)
{
    TTrend t;
    t.setBorderStyle(TTrend::bsSingle);
    configure(t, {257, 65, 150, 250, TTrend::tsFilled}, 200);
    t.setColor(clLime);
    const QRect client = t.contentsRect();
    // The border takes two pixels on each side, while the surface is as large as the whole chart,
    // so its last columns and rows fall outside the client area. The loop below therefore expects
    // a black line at the left and top only.
    ASSERT_EQ(client, QRect(2, 2, 253, 61));
    const auto shown = [&t] {
        QImage img(t.size(), QImage::Format_RGB32);
        // Magenta occurs nowhere in the expected picture, so a client pixel the chart failed to
        // paint would be a mismatch.
        img.fill(Qt::magenta);
        t.render(&img);
        return img;
    };
    const QImage filled = shown();
    EXPECT_EQ(at(filled, 2 + 100, 2 + 50), rgbOf(clLime));
    // 59 x (0 - 150) div 100 is -88, and the margin of 3 makes -85, a row far below the surface.
    // Nothing of the area may spill onto the margin or the frame.
    t.Clear();  // 0 lies below the bottom margin: lift(0, 59) = -85
    const QImage cleared = shown();
    for (int y = 0; y < client.height(); ++y)
        for (int x = 0; x < client.width(); ++x) {
            const bool frameLine = x == 0 || y == 0;
            ASSERT_EQ(at(cleared, client.x() + x, client.y() + y), frameLine ? qRgb(0, 0, 0) : qRgb(255, 255, 255))
                << x << "," << y;
        }
}

TEST(TrendFilled, AreaReachesFromTheBottomMarginToTheValue)
{
    TTrend t;
    configure(t, {257, 65, 0, 100, TTrend::tsFilled}, 50);
    const QImage s = t.RenderSurface();
    // lift(50, 59) = 29 + 3 = 32: the top edge on row 33.
    EXPECT_EQ(at(s, 100, 33), rgbOf(clGreen));
    EXPECT_EQ(at(s, 100, 61), rgbOf(clGreen));
    EXPECT_EQ(at(s, 100, 31), qRgb(255, 255, 255));
    EXPECT_EQ(at(s, 100, 63), qRgb(255, 255, 255));
}

TEST(TrendClient, ScreenShowsTheTopLeftPartOfTheSurface)
{
    TTrend t;
    t.setBorderStyle(TTrend::bsSingle);
    configure(t, {120, 50, 0, 100, TTrend::tsBar, 10}, 60);
    QImage img(t.size(), QImage::Format_RGB32);
    t.render(&img);
    const QImage s = t.RenderSurface();
    const QRect client = t.contentsRect();
    for (int y = 0; y < client.height(); ++y)
        for (int x = 0; x < client.width(); ++x)
            ASSERT_EQ(at(img, client.x() + x, client.y() + y), at(s, x, y)) << x << "," << y;
}

TEST(TrendBar, BarsStandOnTheMarginAndLeaveRoomForValueTexts)
{
    TTrend t;
    configure(t, {265, 97, 0, 100, TTrend::tsBar}, 100);
    const QImage plain = t.RenderSurface();
    // Slot 0: x = 3 to R(5.59) = 6 (exclusive); top at H - lift(100, 91) = 3.
    EXPECT_EQ(at(plain, 3, 50), qRgb(0, 0, 0));
    EXPECT_EQ(at(plain, 4, 50), rgbOf(clGreen));
    EXPECT_EQ(at(plain, 4, 3), qRgb(0, 0, 0));
    EXPECT_EQ(at(plain, 4, 93), qRgb(0, 0, 0));
    EXPECT_EQ(at(plain, 4, 94), qRgb(255, 255, 255));
    t.setOptions(TTrend::toValues);
    const QImage texts = t.RenderSurface();
    // The scale loses the text height: top at H - lift(100, 83) = 11.
    EXPECT_EQ(at(texts, 4, 11), qRgb(0, 0, 0));
    EXPECT_EQ(at(texts, 4, 12), rgbOf(clGreen));
    // Not compared with white, because the value text above the bar may put ink here.
    EXPECT_NE(at(texts, 4, 10), rgbOf(clGreen));
}

TEST(TrendScatter, SquaresKeepSideTwoWhenTheStepIsSmall)
{
    // 106 pixels wide: step 1, R(0.25) = 0 becomes 1.
    TTrend t;
    configure(t, {106, 40, 0, 100, TTrend::tsScatter}, 0);
    for (int i = 0; i < 100; ++i)
        t.AddValue(i == 50 ? 100 : 0);
    // The scale of 32 is two less than 40 - 6 = 34. With 34 the square would sit on rows 1 and 2,
    // inside the top margin.
    const QImage s = t.RenderSurface();
    const QRgb green = rgbOf(clGreen);
    // x = R(3 + 50 + 2) = 55; c = lift(100, 32) + 1 = 36: rows 3..4, columns 54..55.
    for (int y = 3; y <= 4; ++y)
        for (int x = 54; x <= 55; ++x)
            EXPECT_EQ(at(s, x, y), green) << x << "," << y;
    EXPECT_NE(at(s, 53, 3), green);
    EXPECT_NE(at(s, 56, 3), green);
    EXPECT_NE(at(s, 54, 2), green);
    EXPECT_NE(at(s, 54, 5), green);
}

// ts3D, 100 x 80, four slots of 0..100: step (100 - 6 - 10) / 4 = 21, scale 64.
class Trend3D : public ::testing::Test {
protected:
    // Step and scale both give up the default depth of 10 besides the margins: 80 - 6 - 10 = 64.
    // The front of block i starts at 3 + 21 x i, so column 10 is in block 0 and the last front
    // ends before column 87.
    void SetUp() override { configure(t, {100, 80, 0, 100, TTrend::ts3D, 4}, 0); }
    QImage withValues(int main, int twin, TTrend::TTrendOptions options)
    {
        for (int i = 0; i < 4; ++i) {
            t.AddValue(main);
            t.AddTwinValue(twin);
        }
        t.setOptions(options);
        return t.RenderSurface();
    }
    TTrend t;
};

TEST_F(Trend3D, TwinAboveTheMainValueSpansTheBlockBetweenThem)
{
    // lift(20, 64) = 15 and lift(60, 64) = 41: front face rows 39..65.
    const QImage s = withValues(20, 60, TTrend::toTwin);
    const QRgb front = rgbOf(clGreen);
    const QRgb topFace = rgbOf(TTrend::ShiftColor(clGreen, +60));
    EXPECT_EQ(at(s, 10, 50), front);
    EXPECT_EQ(at(s, 10, 64), front);
    EXPECT_EQ(at(s, 10, 70), qRgb(255, 255, 255));  // below the lower value
    // The top face leans back by the depth of 10 from row 39, so row 33 is on it and row 25 is
    // above it.
    EXPECT_EQ(at(s, 10, 33), topFace);              // top face above the higher
    EXPECT_EQ(at(s, 10, 25), qRgb(255, 255, 255));
    // The side face of the last block, right of its front face.
    EXPECT_EQ(at(s, 90, 50), rgbOf(TTrend::ShiftColor(clGreen, -60)));
}

TEST_F(Trend3D, WithoutTwinBlocksStandOnTheBottomMargin)
{
    const QImage s = withValues(20, 60, {});
    EXPECT_EQ(at(s, 10, 70), rgbOf(clGreen));
    EXPECT_EQ(at(s, 10, 50), qRgb(255, 255, 255));
}

TEST_F(Trend3D, TextShowsThePositiveDistanceWhicheverValueIsHigher)
{
    const QImage twinAbove = withValues(20, 60, TTrend::toTwin | TTrend::toValues);
    const QImage twinBelow = withValues(60, 20, TTrend::toTwin | TTrend::toValues);
    // Either way the block spans 20 to 60, so the pictures match to the pixel unless the text
    // shows a sign.
    EXPECT_EQ(twinAbove, twinBelow);
    // The text "40" sits above the block, rows 31..38: dark ink there.
    bool inked = false;
    // The rows stop at 38 because the front face, from row 39 on, has a grey value of 128 x 16 /
    // 32 = 64 and would count as ink. The top face behind the text, lightened by 60, has 124 and
    // does not.
    for (int y = 31; y <= 38; ++y)
        for (int x = 3; x < 24; ++x)
            inked |= qGray(at(twinAbove, x, y)) < 100;
    EXPECT_TRUE(inked);
    const QImage noText = withValues(20, 60, TTrend::toTwin);
    EXPECT_NE(noText, twinAbove);
}

// Options a style does not use change nothing in its drawing.
TEST(TrendOptions, UnusedOptionsHaveNoEffect)
{
    struct Case {
        TTrend::TTrendStyle style;
        TTrend::TTrendOption ignored;
    };
    const Case cases[] = {
        {TTrend::tsLine, TTrend::toValues}, {TTrend::tsScatter, TTrend::toValues}, {TTrend::tsFilled, TTrend::toValues},
        {TTrend::tsBar, TTrend::toTwin},    {TTrend::tsFilled, TTrend::toTwin},
    };
    for (const auto& c : cases) {
        TTrend t;  // sample data: values and twin values differ
        t.resize(150, 70);
        t.setStyle(c.style);
        // Both pictures come from the same chart object, so they share their sample data and
        // differ in the option alone.
        const QImage without = t.RenderSurface();
        t.setOptions(c.ignored);
        EXPECT_EQ(t.RenderSurface(), without) << "style " << int(c.style);
    }
    // and the ones a style uses do change it
    TTrend t;
    t.resize(150, 70);
    t.setStyle(TTrend::tsLine);
    const QImage without = t.RenderSurface();
    t.setOptions(TTrend::toTwin);
    EXPECT_NE(t.RenderSurface(), without);
}

// Run under the sanitizers as well: no size or range makes the drawing fault,
// a rising range shows the series on a chart large enough to hold it, and any
// other range shows only the framed white surface.
TEST(TrendSurface, ExtremeRangesAndSizesStillDraw)
{
    const QSize sizes[] = {{1, 1}, {5, 5}, {12, 30}, {265, 97}};
    // From INT_MIN to INT_MAX the span is 2^32 - 1, which an int cannot hold. Against -100..-50
    // the sample data lies outside the range, since the setters do not clamp it.
    const std::pair<int, int> ranges[] = {{INT_MIN, INT_MAX}, {0, 1}, {-100, -50}, {10, 10}, {50, 0}};
    for (const auto size : sizes)
        for (const auto& [lo, hi] : ranges)
            for (int style = TTrend::tsBar; style <= TTrend::tsFilled; ++style) {
                TTrend t;
                t.resize(size);
                t.setMinVal(lo);
                t.setMaxVal(hi);
                t.setStyle(TTrend::TTrendStyle(style));
                t.setOptions(TTrend::toValues | TTrend::toTwin);
                t.setColor(clGreen);
                t.setColorBase(clRed);
                t.AddValue(INT_MAX);
                t.AddTwinValue(INT_MIN);
                const QImage s = t.RenderSurface();
                const std::string what = std::to_string(size.width()) + "x" + std::to_string(size.height()) + " "
                    + std::to_string(lo) + ".." + std::to_string(hi) + " style " + std::to_string(style);
                ASSERT_EQ(s.size(), size) << what;
                if (hi <= lo) {
                    for (int y = 0; y < size.height(); ++y)
                        for (int x = 0; x < size.width(); ++x) {
                            const bool edge = x == 0 || y == 0 || x == size.width() - 1 || y == size.height() - 1;
                            ASSERT_EQ(at(s, x, y), edge ? qRgb(0, 0, 0) : qRgb(255, 255, 255)) << what;
                        }
                    continue;
                }
                int green = 0;
                for (int y = 0; y < size.height(); ++y)
                    for (int x = 0; x < size.width(); ++x)
                        green += at(s, x, y) == rgbOf(clGreen);
                // Of the four sizes this admits 265x97 alone; the smaller ones need not have room
                // for the series.
                if (size.width() >= 100) {
                    EXPECT_GT(green, 0) << what;
                }
            }
}

TEST(TrendSeries, GapsShiftWithTheValuesAndClearForgetsThem)
{
    TTrend t;
    t.setMinVal(150);
    t.setMaxVal(250);
    // 230 goes to slot 19, then to 18 when the gap is added and to 17 when 231 follows.
    t.AddValue(230);
    t.AddGap();
    EXPECT_TRUE(t.NewestIsGap());
    EXPECT_EQ(t.Values()[19], 150) << "a gap reads as the lowest value";
    t.AddValue(231);
    EXPECT_FALSE(t.NewestIsGap());
    EXPECT_TRUE(t.IsGap(18));
    EXPECT_FALSE(t.IsGap(17));
    EXPECT_EQ(t.Values()[17], 230);
    EXPECT_FALSE(t.IsGap(-1));
    EXPECT_FALSE(t.IsGap(TTrend::kSlots));
    t.Clear();
    for (int i = 0; i < TTrend::kSlots; ++i)
        ASSERT_FALSE(t.IsGap(i)) << i;
}

// Every style leaves the slots without a value empty and draws the others.
TEST(TrendGaps, NoStyleDrawsTheMainSeriesInAGap)
{
    for (const TTrend::TTrendStyle style :
         {TTrend::tsBar, TTrend::tsLine, TTrend::tsScatter, TTrend::ts3D, TTrend::tsFilled}) {
        TTrend t;
        configure(t, {265, 97, 0, 50, style}, 25);
        for (int i = 0; i < 10; ++i)
            t.AddGap();  // slots 90 to 99
        const QImage s = t.RenderSurface();
        // Counts columns and not pixels: the break leaves a column at its first green pixel.
        const auto columnsWithGreen = [&s](int from, int to) {
            int found = 0;
            for (int x = from; x <= to; ++x)
                for (int y = 0; y < s.height(); ++y)
                    if (at(s, x, y) == rgbOf(clGreen)) {
                        ++found;
                        break;
                    }
            return found;
        };
        // Slot 90 starts at 3 + 90 x 2.59 = 236.1, or at 3 + 90 x 2.49 = 227.1 in ts3D, where the
        // depth narrows the step. From column 242 on there are gaps alone.
        EXPECT_EQ(columnsWithGreen(242, 264), 0) << "style " << int(style);
        EXPECT_GT(columnsWithGreen(20, 200), 50) << "style " << int(style);
    }
}

TEST(TrendGaps, ALineResumesAfterAGapAndALoneValueStillShows)
{
    TTrend t;
    configure(t, {265, 97, 0, 50, TTrend::tsLine}, 25);
    t.AddGap();
    t.AddValue(25);  // slot 99 alone after the gap in slot 98
    const QImage s = t.RenderSurface();
    const QRgb green = rgbOf(clGreen);
    EXPECT_EQ(at(s, 255, 49), green) << "slot 97";
    // Slots 97 and 99 lie at columns 255 and 260, so a line drawn across the gap would colour 257.
    EXPECT_NE(at(s, 257, 49), green) << "slot 98 is a gap";
    // Slot 99 has no neighbour to draw a line to, so it has to appear as a point.
    EXPECT_EQ(at(s, 260, 49), green) << "slot 99";
}
