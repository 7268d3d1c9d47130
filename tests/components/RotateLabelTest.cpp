// The rotated label: angle normalisation, placement arithmetic, embossing
// passes, and angle 0 drawing like a plain label.
#include "components/JLLabel.h"
#include "components/RotatedTextPlacement.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <gtest/gtest.h>
#include <vector>

using rmk40components::alignedBoxOffset;
using rmk40components::normaliseEscapement;
using rmk40components::placeRotatedText;

namespace {

// Shadow, highlight, ink and grey text are four different colours, so a pixel's colour names the
// pass that drew it.
const QColor kShadow(0, 0, 255);
const QColor kHighlight(255, 0, 0);
const QColor kInk(0, 0, 0);
const QColor kGreyText(0, 160, 0);

// Pure colours without antialiasing, so that each pass can be told apart.
void useTestLook(QWidget& w)
{
    QPalette pal = w.palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Dark, kShadow);
    pal.setColor(QPalette::Light, kHighlight);
    pal.setColor(QPalette::WindowText, kInk);
    // Must follow the WindowText line above: setting a role without a group sets it for all
    // groups, the disabled one included, and would overwrite the grey.
    pal.setColor(QPalette::Disabled, QPalette::WindowText, kGreyText);
    pal.setColor(QPalette::Disabled, QPalette::Dark, kShadow);
    pal.setColor(QPalette::Disabled, QPalette::Light, kHighlight);
    pal.setColor(QPalette::Disabled, QPalette::Window, Qt::white);
    w.setPalette(pal);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(14);
    // Smoothed edges would blend the colours into values that match none of the constants.
    f.setStyleStrategy(QFont::NoAntialias);
    w.setFont(f);
}

QImage renderOf(QWidget& w)
{
    // The image has the size the label holds on entry. A label that resizes itself while painting
    // is still drawn into an image of the old size.
    QImage img(w.size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    w.render(&img);
    return img;
}

int count(const QImage& img, const QColor& c)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) | 0xFF000000u) == c.rgb();
    return n;
}

// Pixels that are not the white background.
int inkedPixels(const QImage& img)
{
    return img.width() * img.height() - count(img, Qt::white);
}

// Left-most column holding anything but white, or -1.
int firstInkColumn(const QImage& img)
{
    // Goes through the columns from the left and each one from top to bottom, so the first hit is
    // the left-most ink.
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if ((img.pixel(x, y) | 0xFF000000u) != qRgb(255, 255, 255))
                return x;
    return -1;
}

}  // namespace

TEST(RotateLabel, ConstructorDefaults)
{
    TRotateLabel l;
    EXPECT_EQ(l.Escapement(), 45);
    EXPECT_EQ(l.TextStyle(), TRotateLabel::tsRaised);
    EXPECT_EQ(l.font().family(), QStringLiteral("Arial"));
    EXPECT_TRUE(l.AutoSize());
    EXPECT_FALSE(l.Transparent());
}

TEST(RotateLabel, EscapementIsNormalised)
{
    // The stored angle lies in 0 to 360 with both ends possible: 360 and 720 end at 360, while 0
    // and -360 end at 0. For the extremes, INT_MIN is -5965232 x 360 - 128, giving 360 - 128 =
    // 232, and INT_MAX leaves 127.
    const std::pair<int, int> cases[] = {{-90, 270}, {-360, 0}, {370, 10}, {720, 360},     {360, 360},    {-361, 359},
                                         {-1, 359},  {0, 0},    {15, 15},  {INT_MIN, 232}, {INT_MAX, 127}};
    for (const auto& [given, stored] : cases) {
        TRotateLabel l;
        l.setEscapement(given);
        EXPECT_EQ(l.Escapement(), stored) << "given " << given;
        // The setter and the free function have to agree on every case.
        EXPECT_EQ(normaliseEscapement(given), stored) << "given " << given;
    }
}

TEST(RotatedPlacement, FifteenDegreesOfA22x14Text)
{
    // Each product is cut to a whole number before adding. The height is 22 x 0.2588 = 5.69 and 14
    // x 0.9659 = 13.52, so 5 + 13 = 18; cutting only the sum of 19.2 would give 19.
    const auto p = placeRotatedText(22, 14, 15);
    EXPECT_EQ(p.boxWidth, 24);   // 21 + 3
    EXPECT_EQ(p.boxHeight, 18);  // 5 + 13
    EXPECT_EQ(p.dx, 0);
    EXPECT_EQ(p.dy, 5);  // T(0.2588 x 22)
}

TEST(RotatedPlacement, OriginByQuadrant)
{
    // Text 30 x 10: at 90 the origin is the box's bottom-left corner, at 180
    // its bottom-right, at 270 its top-right, at 360 its top-left.
    struct Case {
        int angle, dx, dy, boxWidth, boxHeight;
    };
    // At 90 and 270 the sides of the box change places. At 135 both sides are 21 + 7 = 28, from 30
    // x 0.7071 and 10 x 0.7071.
    const Case cases[] = {
        {90, 0, 30, 10, 30}, {180, 30, 10, 30, 10}, {270, 10, 0, 10, 30},
        {360, 0, 0, 30, 10}, {135, 21, 28, 28, 28},  // T(21.2), T(21.2 + 7.07)
    };
    for (const auto& c : cases) {
        const auto p = placeRotatedText(30, 10, c.angle);
        EXPECT_EQ(p.dx, c.dx) << c.angle;
        EXPECT_EQ(p.dy, c.dy) << c.angle;
        EXPECT_EQ(p.boxWidth, c.boxWidth) << c.angle;
        EXPECT_EQ(p.boxHeight, c.boxHeight) << c.angle;
    }
}

TEST(RotatedPlacement, AlignmentShiftsTheBox)
{
    // Half of the free 15 pixels is 7.5, cut to 7.
    EXPECT_EQ(alignedBoxOffset(Qt::AlignHCenter, 40, 25), 7);
    EXPECT_EQ(alignedBoxOffset(Qt::AlignRight, 40, 25), 15);
    EXPECT_EQ(alignedBoxOffset(Qt::AlignLeft, 40, 25), 0);
    // A box wider than the label gives a negative offset and sticks out on both sides: -5 / 2 is
    // -2, where rounding down would give -3.
    EXPECT_EQ(alignedBoxOffset(Qt::AlignHCenter, 40, 45), -2);  // truncates toward zero
}

TEST(RotateLabel, AutoSizeTakesTheTurnedBox)
{
    TRotateLabel l;
    useTestLook(l);
    l.setEscapement(15);
    l.setCaption(QStringLiteral("50°C"));
    // Taken from the label's own font after the test look is set, so the expected box follows
    // whichever font the system really supplies.
    const QFontMetrics fm(l.font());
    const auto p = placeRotatedText(fm.horizontalAdvance(l.text()), fm.height(), 15);
    // Already holds before any painting: setCaption() itself adjusts the size.
    EXPECT_EQ(l.size(), QSize(p.boxWidth, p.boxHeight));
    // A caption set through the plain label's setter is sized at the next paint.
    l.setText(QStringLiteral("250V"));
    // Rendered only for its effect on the size; the picture is not used.
    renderOf(l);
    const auto q = placeRotatedText(fm.horizontalAdvance(QStringLiteral("250V")), fm.height(), 15);
    EXPECT_EQ(l.size(), QSize(q.boxWidth, q.boxHeight));
}

TEST(RotateLabel, AlignmentPlacesTheTurnedBoxWhenAutoSizeIsOff)
{
    const auto drawn = [](Qt::Alignment a) {
        TRotateLabel l;
        useTestLook(l);
        l.setTextStyle(TRotateLabel::tsNone);
        // Has to be off, or the label would take the size of its turned text and leave no free
        // width to align in.
        l.setAutoSize(false);
        l.setEscapement(15);
        l.setCaption(QStringLiteral("0°C"));
        l.resize(80, 30);
        l.setAlignment(a | Qt::AlignTop);
        return renderOf(l);
    };
    // This label keeps its automatic size, so its width is the width of the turned box.
    TRotateLabel probe;
    useTestLook(probe);
    probe.setEscapement(15);
    probe.setCaption(QStringLiteral("0°C"));
    const int box = probe.width();
    const int left = firstInkColumn(drawn(Qt::AlignLeft));
    ASSERT_GE(left, 0);
    // The ink begins equally far inside the box in all three pictures, so the first columns differ
    // by just the box's offset. A box of 25 in the width of 80 would start 27 pixels further right
    // when centred and 55 when right-aligned.
    EXPECT_EQ(firstInkColumn(drawn(Qt::AlignHCenter)), left + (80 - box) / 2);
    EXPECT_EQ(firstInkColumn(drawn(Qt::AlignRight)), left + 80 - box);
}

TEST(RotateLabel, AtAngleZeroDrawsExactlyLikeAPlainLabel)
{
    struct Case {
        Qt::Alignment alignment;
        bool wordWrap;
        QString text;
    };
    const Case cases[] = {
        {Qt::AlignLeft | Qt::AlignTop, false, QStringLiteral("Temparatur")},
        {Qt::AlignHCenter | Qt::AlignTop, false, QStringLiteral("50°C")},
        {Qt::AlignRight | Qt::AlignTop, false, QStringLiteral("100%")},
        {Qt::AlignLeft | Qt::AlignTop, true, QStringLiteral("Demo-Modus ohne Gerät am Port")},
    };
    for (const auto& c : cases) {
        TRotateLabel rotated;
        QLabel plain;
        // The cast gives both entries the type QLabel*, which the list needs. Both labels then get
        // the same calls through the plain label's interface.
        for (QLabel* l : {static_cast<QLabel*>(&rotated), &plain}) {
            useTestLook(*l);
            l->setAlignment(c.alignment);
            l->setWordWrap(c.wordWrap);
            l->setText(c.text);
            l->resize(70, 40);
        }
        // The steps after this must not let the label fit itself to its text, and the size is set
        // again below in case it already has. Images of different size would never be equal.
        rotated.setAutoSize(false);
        rotated.setTextStyle(TRotateLabel::tsNone);
        rotated.setEscapement(0);
        rotated.resize(70, 40);
        const QImage mine = renderOf(rotated);
        const QImage theirs = renderOf(plain);
        EXPECT_TRUE(mine == theirs) << c.text.toStdString();
        // Two blank pictures would be equal as well, so some ink is required.
        EXPECT_GT(count(mine, kInk), 0);
    }
}

TEST(RotateLabel, AmpersandRuleAppliesOnlyAtAngleZero)
{
    const auto drawn = [](int angle, bool accel) {
        TRotateLabel l;
        useTestLook(l);
        // With a fixed size the two pictures can differ only in what is drawn, not in their
        // dimensions.
        l.setAutoSize(false);
        l.resize(90, 40);
        l.setEscapement(angle);
        l.setShowAccelChar(accel);
        l.setCaption(QStringLiteral("&Datei"));
        return renderOf(l);
    };
    // At angle 0 the flag decides whether the ampersand marks the next letter or is drawn itself,
    // so the pictures differ.
    EXPECT_NE(drawn(0, true), drawn(0, false));
    const QImage turned = drawn(15, true);
    EXPECT_EQ(turned, drawn(15, false));
    EXPECT_GT(inkedPixels(turned), 20);  // both drawn, not both blank
}

TEST(RotateLabel, WordWrapDoesNotApplyAtAnAngle)
{
    const auto drawn = [](bool wrap) {
        TRotateLabel l;
        useTestLook(l);
        l.setWordWrap(wrap);
        l.setEscapement(15);
        // The space offers a place to break the line, so wrapping would show if it took effect.
        l.setCaption(QStringLiteral("Demo Modus"));
        return renderOf(l);
    };
    const QImage wrapped = drawn(true);
    EXPECT_EQ(wrapped, drawn(false));
    // One turned line: the box of the whole caption, and ink in it.
    TRotateLabel probe;
    // Needed only for the font; the box is worked out from the metrics and never read from this
    // label.
    useTestLook(probe);
    const QFontMetrics fm(probe.font());
    const auto p = placeRotatedText(fm.horizontalAdvance(QStringLiteral("Demo Modus")), fm.height(), 15);
    EXPECT_EQ(wrapped.size(), QSize(p.boxWidth, p.boxHeight));
    EXPECT_GT(inkedPixels(wrapped), 20);
}

TEST(RotateLabel, RaisedAndRecessedPassesUseShadowAndHighlight)
{
    const auto drawn = [](TRotateLabel::TTextStyle style, bool enabled) {
        TRotateLabel l;
        useTestLook(l);
        l.setTextStyle(style);
        l.setEscapement(0);
        // A single upright stroke, so the shifted passes stick out clearly at its left and right.
        l.setCaption(QStringLiteral("I"));
        l.resize(20, 24);
        // A disabled label draws with the palette's disabled group, where the text is grey but the
        // two side colours are unchanged.
        l.setEnabled(enabled);
        return renderOf(l);
    };
    // On a row through the stroke of "I" the pass moved by (-1, -1) shows
    // first at the left, the pass moved by (+1, +1) last at the right.
    const auto sideColours = [](const QImage& img) {
        std::vector<std::pair<QColor, QColor>> rows;
        for (int y = 0; y < img.height(); ++y) {
            int first = -1, last = -1;
            bool inked = false;
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = img.pixel(x, y) | 0xFF000000u;
                if (c == qRgb(255, 255, 255))
                    continue;
                if (first < 0)
                    first = x;
                last = x;
                // Only rows holding the text itself count. Above and below the stroke a single
                // shifted pass can stand alone, and such a row would show one colour on both
                // sides.
                inked |= c == kInk.rgb() || c == kGreyText.rgb();
            }
            if (inked)
                rows.push_back({QColor(img.pixel(first, y)), QColor(img.pixel(last, y))});
        }
        // The middle row is furthest from the ends of the stroke. Without any inked row the
        // colours are invalid and match none of the expected ones.
        return rows.empty() ? std::pair {QColor(), QColor()} : rows[rows.size() / 2];
    };
    // Raised means light on the left and shadow on the right; recessed swaps the two.
    const auto raised = sideColours(drawn(TRotateLabel::tsRaised, true));
    EXPECT_EQ(raised.first, kHighlight);
    EXPECT_EQ(raised.second, kShadow);
    const auto recessed = sideColours(drawn(TRotateLabel::tsRecessed, true));
    EXPECT_EQ(recessed.first, kShadow);
    EXPECT_EQ(recessed.second, kHighlight);
    const QImage none = drawn(TRotateLabel::tsNone, true);
    EXPECT_EQ(count(none, kShadow) + count(none, kHighlight), 0);
    // Disabled: the passes keep their colours, the text turns grey.
    const QImage disabled = drawn(TRotateLabel::tsRaised, false);
    // No black may remain, so the grey replaces the text colour and is not drawn beside it.
    EXPECT_EQ(count(disabled, kInk), 0);
    EXPECT_GT(count(disabled, kGreyText), 0);
    const auto disabledSides = sideColours(disabled);
    EXPECT_EQ(disabledSides.first, kHighlight);
    EXPECT_EQ(disabledSides.second, kShadow);
}

TEST(RotateLabel, EmptyCaptionPaintsOnlyTheBackground)
{
    TRotateLabel l;
    useTestLook(l);
    l.setAutoSize(false);
    l.resize(30, 20);
    l.setColor(QColor(200, 100, 50));
    QImage img = renderOf(l);
    // All 600 pixels carry the label's colour, so neither the text nor the embossing passes leave
    // a mark.
    EXPECT_EQ(count(img, QColor(200, 100, 50)), 30 * 20);
    // The colour stays set but is no longer painted, hence the count of 0.
    l.setTransparent(true);
    img = renderOf(l);
    EXPECT_EQ(count(img, QColor(200, 100, 50)), 0);
}
