// Renders every display component in its main configurations into PNG
// files (RMK40_GALLERY_DIR) so that they can be looked at: the main
// window's board, all lamps, both fans, the five charts, the styles and the
// rotated labels. Each picture is also measured where a broken component
// would show: its place inked, its colours present, its states told apart.
#include "app/platform/WireText.h"
#include "cabinet/AlarmSources.h"
#include "components/JLLabel.h"
#include "components/Trend.h"
#include "components/sfan.h"
#include "components/sled.h"

#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Also the reference for blank pixels: inked() counts whatever differs from exactly this grey, so
// a component drawing in C0C0C0 adds no ink there.
const QColor kFace(0xC0, 0xC0, 0xC0);  // window background of the board

// The directory is created on every call; mkpath also succeeds when it already exists. Its result
// is dropped here, so a directory that cannot be made shows up as a failed write in save().
// RMK40_GALLERY_DIR has to be a string literal, because it is joined to the "/" at compile time.
QString galleryPath(const QString& file)
{
    QDir().mkpath(QStringLiteral(RMK40_GALLERY_DIR));
    return QStringLiteral(RMK40_GALLERY_DIR "/") + file;
}

// Call it on the top widget: children without a palette entry of their own inherit these roles, so
// charts, labels and the raised panel all draw on the same grey.
void classicLook(QWidget& w)
{
    QPalette pal = w.palette();
    pal.setColor(QPalette::Window, kFace);
    pal.setColor(QPalette::Button, kFace);
    pal.setColor(QPalette::Light, Qt::white);
    pal.setColor(QPalette::Midlight, QColor(0xDF, 0xDF, 0xDF));
    pal.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
    pal.setColor(QPalette::Mid, QColor(0xA0, 0xA0, 0xA0));
    pal.setColor(QPalette::Shadow, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::black);
    w.setPalette(pal);
    // Without this the Window colour would only be inherited, not painted by the widget itself as
    // its background.
    w.setAutoFillBackground(true);
}

// Paints the widget and its children without showing a window. The image has the widget's size, so
// a pixel position equals a position in the widget and the rectangles from placeIn() can be used
// on it directly.
QImage snapshot(QWidget& w)
{
    QImage img(w.size(), QImage::Format_RGB32);
    img.fill(kFace);
    w.render(&img);
    return img;
}

// Writes the picture, enlarged by a whole factor if asked. A failed assertion leaves only this
// function, so the calling test still goes on to its measurements.
void save(const QImage& img, const QString& file, int zoom = 1)
{
    // FastTransformation repeats pixels instead of blending them: at zoom 4 each pixel becomes a 4
    // by 4 block of its own colour.
    const QImage out = zoom == 1 ? img : img.scaled(img.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    ASSERT_TRUE(out.save(galleryPath(file))) << file.toStdString();
}

// Pixels of exactly this colour inside area.
int countOf(const QImage& img, const QRect& area, const QColor& colour)
{
    int n = 0;
    // Clipping keeps pixel() inside the image. If nothing is left of the area, bottom lies above
    // top and the loops do not run, giving 0. The alpha byte is forced to FF below because
    // QColor::rgb() carries it too.
    const QRect inside = area & img.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            n += (img.pixel(x, y) | 0xFF000000u) == colour.rgb();
    return n;
}

// Pixels inside area that differ from the face of the board.
int inked(const QImage& img, const QRect& area)
{
    // The area is clipped just as in countOf(), so both numbers cover the same pixels and the
    // difference cannot be negative. A 17 by 17 lamp has 289 pixels; 100 of them in face grey
    // leave 189 inked.
    return (area & img.rect()).width() * (area & img.rect()).height() - countOf(img, area, kFace);
}

// Where a child widget lies in the picture of top.
QRect placeIn(const QWidget& top, const QWidget& child)
{
    // mapTo also adds up the offsets of widgets in between: a lamp at (10, 20) in the panel at (8,
    // 392) lies at (18, 412) on the board.
    return QRect(child.mapTo(&top, QPoint(0, 0)), child.size());
}

// The size is given in pixels, not points, so the fixed positions of the board fit whatever the
// screen's resolution is.
QFont arial(int pixels, bool bold = false, bool italic = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

struct ChartSetting {
    // Serves as object name, as part of the picture's file name and as the key by which
    // demoValue() chooses its curve, so renaming a chart changes its data.
    const char* name;
    // Position on the board; TheFiveCharts replaces it.
    QPoint pos;
    QSize size;
    // The upper limit also decides the threshold value in makeChart().
    int minVal, maxVal;
    TTrend::TTrendStyle style;
    // Adds a second series holding the constant threshold; the tests then look for colorBase as
    // well.
    bool twin;
    TColor color, colorBase;
};
// Shared by MainWindowBoard and TheFiveCharts, so a changed row changes both the board and the
// single picture of that chart.
const ChartSetting kCharts[] = {
    {"TrendTemp", {32, 128}, {265, 97}, 0, 50, TTrend::tsLine, true, clGreen, clRed},
    {"TrendHum", {32, 256}, {265, 97}, 0, 100, TTrend::tsLine, true, clBlue, clRed},
    {"TrendP1", {440, 128}, {257, 65}, 150, 250, TTrend::tsFilled, false, clLime, clGray},
    {"TrendP2", {440, 208}, {257, 65}, 150, 250, TTrend::tsFilled, false, clTeal, clAqua},
    {"TrendP3", {440, 288}, {257, 65}, 150, 250, TTrend::tsFilled, false, clOlive, clAqua},
};

// Values in the manner of the demonstration mode: warm and cool phases,
// mains voltages with a little jitter, the alarm thresholds as twin lines.
int demoValue(const ChartSetting& c, int tick)
{
    // Depends on nothing but the chart's name and the tick, so every run draws the same curve. A
    // name other than the two compared below gets a mains voltage.
    const QString name = QString::fromLatin1(c.name);
    // The phase changes every 20 ticks: ticks 0 to 19 alternate between 23 and 24 in groups of
    // three, ticks 20 to 39 between 26 and 27 at each step.
    if (name == QLatin1String("TrendTemp"))
        return (tick / 20) % 2 ? 26 + tick % 2 : 23 + (tick / 3) % 2;
    // A sine wave from 29 to 41 around 35; one period takes about 57 ticks (2 pi x 9).
    if (name == QLatin1String("TrendHum"))
        return 35 + int(std::lround(6 * std::sin(tick / 9.0)));
    // The last character of the name shifts the jitter, so the phases do not move in step. At tick
    // 0 the codes 49, 50 and 51 leave 1, 2 and 0 after division by 3, which gives 217, 222 and 220
    // volts.
    return (name == QLatin1String("TrendP1") ? 216 : 220) + (tick * 7 + name.back().unicode()) % 3;
}

// The parent owns the chart; the returned pointer is valid as long as the parent lives.
TTrend* makeChart(const ChartSetting& c, QWidget* parent)
{
    auto* t = new TTrend(parent);
    // MainWindowBoard finds the chart again by this name.
    t->setObjectName(QString::fromLatin1(c.name));
    t->move(c.pos);
    t->resize(c.size);
    t->setBorderStyle(TTrend::bsSingle);
    t->setDivisions(100);
    t->setMinVal(c.minVal);
    t->setMaxVal(c.maxVal);
    t->setStyle(c.style);
    t->setOptions(c.twin ? TTrend::TTrendOptions(TTrend::toTwin) : TTrend::TTrendOptions());
    t->setColor(c.color);
    t->setColorBase(c.colorBase);
    // A new chart comes with sample data, which has to go before the demonstration values are
    // added; otherwise both would mix in the picture.
    t->Clear();
    if (c.twin)
        t->ClearTwin();
    // Tells the two twin charts apart by their upper limit: 35 for the temperature chart with 50,
    // 90 for the humidity chart with 100. The phase charts get 90 as well but never use it.
    const int threshold = c.maxVal == 50 ? 35 : 90;
    // Feeds as many values as there are divisions. The twin value is added in the same step, so
    // both series end up equally long.
    for (int tick = 0; tick < 100; ++tick) {
        t->AddValue(demoValue(c, tick));
        if (c.twin)
            t->AddTwinValue(threshold);
    }
    return t;
}

// Font and angle are set before the caption. The angle must be given, as a new label stands at 45
// degrees; the text style keeps its raised default.
TRotateLabel* makeScale(QWidget* parent, const QString& caption, QPoint pos)
{
    auto* l = new TRotateLabel(parent);
    l->setFont(arial(11));
    l->setEscapement(15);
    l->setCaption(caption);
    l->move(pos);
    return l;
}

QLabel* makeText(QWidget* parent, const QString& text, QPoint pos, const QFont& font, const QColor& colour = Qt::black)
{
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    // Works on a copy of the label's palette and changes one role, leaving the other colours as
    // they were.
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    l->move(pos);
    // No layout sizes these labels, so the label must fit itself to its text. Callers that need a
    // fixed box set the geometry afterwards.
    l->adjustSize();
    return l;
}

// The alarm table as the catalogue places it, with a few alarms standing.
TLED::TLEDEinAusType GalleryState(const rmk40::AlarmSource& source)
{
    // At least one of these two has to be among the evaluated sources: MainWindowBoard needs a
    // lamp in Ein for its comparison and stops if there is none.
    if (source.MachineName == "security" || source.MachineName == "ups2_mains")
        return TLED::Ein;
    if (source.MachineName == "phase3" || source.MachineName == "digital3")
        return TLED::Deact;
    return TLED::Aus;
}

}  // namespace

TEST(Gallery, MainWindowBoard)
{
    // Owns every component made below through the parent link, so nothing is deleted by hand.
    QWidget board;
    classicLook(board);
    board.resize(786, 520);
    for (const auto& c : kCharts)
        makeChart(c, &board);
    const QFont heading = arial(13, true, true);
    makeText(&board, QStringLiteral("Temperatur:"), {32, 108}, heading);
    makeText(&board, QStringLiteral("Luftfeuchtigkeit:"), {32, 236}, heading);
    makeText(&board, QStringLiteral("Phasen:"), {440, 108}, heading);
    makeText(&board, QStringLiteral("Lüfter:"), {300, 130}, arial(11, true));
    // The digits stand at y = 150, 230 and 310, each 22 pixels below the top of its phase chart
    // (128, 208, 288).
    for (int i = 0; i < 3; ++i)
        makeText(&board, QString::number(i + 1), {424, 150 + 80 * i}, arial(11, true));
    for (int row = 0; row < 2; ++row) {
        // One pixel below the chart above it: 128 + 97 = 225 and 256 + 97 = 353.
        const int y = (row == 0 ? 226 : 354);
        makeText(&board, QStringLiteral("t-4min"), {32, y}, arial(10));
        makeText(&board, QStringLiteral("t-2min"), {148, y}, arial(10));
        makeText(&board, QStringLiteral("t"), {290, y}, arial(10));
    }
    // The marks of a scale are 44 pixels apart, the first level with the top of its chart: 128,
    // 172, 216 here and 256, 300, 344 for the humidity.
    makeScale(&board, QStringLiteral("50°C"), {8, 128});
    makeScale(&board, QStringLiteral("25°C"), {8, 172});
    makeScale(&board, QStringLiteral("0°C"), {12, 216});
    makeScale(&board, QStringLiteral("100%"), {3, 256});
    makeScale(&board, QStringLiteral("50%"), {8, 300});
    makeScale(&board, QStringLiteral("0%"), {14, 344});
    for (int i = 0; i < 3; ++i) {
        makeScale(&board, QStringLiteral("250V"), {696, 120 + 80 * i});
        makeScale(&board, QStringLiteral("150V"), {696, 176 + 80 * i});
    }
    const QFont value = arial(21, true, true);
    const QColor navy = toQColor(clNavy);
    auto* temp = makeText(&board, QStringLiteral("26°C"), {312, 176}, value, navy);
    // Replaces the fitted box by one 65 pixels wide. In the fitted box right alignment would have
    // no room to work; now the values of both readings end at the same x, 342 + 65 = 407.
    temp->setGeometry(312 + 30, 176 + 40, 65, 24);
    temp->setAlignment(Qt::AlignRight);
    auto* hum = makeText(&board, QStringLiteral("38%"), {312, 296}, value, navy);
    hum->setGeometry(312 + 30, 296, 65, 24);
    hum->setAlignment(Qt::AlignRight);
    // The terms give 216, 216 + 4 + 1 = 221 and 216 + 4 + 0 = 220 volts from top to bottom.
    for (int i = 0; i < 3; ++i)
        makeText(&board, QStringLiteral("%1V").arg(216 + 4 * (i > 0) + i % 2), {728, 144 + 80 * i},
                 arial(17, true, true), navy);
    auto* fan = new TFAN(&board);
    fan->setObjectName(QStringLiteral("FanStatus"));
    // The picture of 32 by 32 is drawn from (1, 1), so 33 by 33 is the smallest size that shows
    // all of it.
    fan->setGeometry(302, 150, 33, 33);
    fan->setFANSet(TFAN::FANEin);

    auto* panel = new QFrame(&board);
    panel->setGeometry(8, 392, 769, 81);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    for (const rmk40::AlarmSource* source : rmk40::EvaluatedSources()) {
        const QPoint pos(source->BoardX, source->BoardY);
        // A child of the panel, not of the board: BoardX and BoardY count from the panel's corner.
        auto* l = new TLED(panel);
        // The length is passed along, so the name is not read up to a terminating zero.
        l->setObjectName(QString::fromLatin1(source->Led.data(), static_cast<qsizetype>(source->Led.size())));
        l->move(pos);
        l->setLEDEinAus(GalleryState(*source));
        // The text starts 22 pixels to the right of the lamp's corner. The lamp is 17 wide, so the
        // name stays out of the rectangle that is compared further down.
        makeText(panel, rmk40::FromWindows1252(source->DefaultName), pos + QPoint(22, 1), arial(12));
    }
    makeText(panel, QStringLiteral("USV1"), {296, 8}, arial(12, true));
    makeText(panel, QStringLiteral("USV2"), {448, 8}, arial(12, true));
    makeText(&board, QStringLiteral("Alarm-Tabelle"), {8, 374}, heading);

    auto* demo = new TRotateLabel(&board);
    QFont demoFont = arial(27, true, true);
    demo->setFont(demoFont);
    QPalette pal = demo->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    demo->setPalette(pal);
    // Leaves the label's box unpainted, so only the turned text covers the board.
    demo->setTransparent(true);
    demo->setEscapement(2);
    demo->setCaption(QStringLiteral("Demo-Modus"));
    demo->move(280, 478);

    // Taken once all components are in place; every measurement below reads this one picture.
    const QImage img = snapshot(board);
    save(img, QStringLiteral("board.png"));
    for (const auto& c : kCharts) {
        const auto* chart = board.findChild<TTrend*>(QString::fromLatin1(c.name));
        ASSERT_NE(chart, nullptr);
        const QRect area = placeIn(board, *chart);
        // Only pixels of exactly the series colour count, so edges blended with the background do
        // not help to reach the limit.
        EXPECT_GT(countOf(img, area, toQColor(c.color)), 100) << c.name;
        if (c.twin) {
            EXPECT_GT(countOf(img, area, toQColor(c.colorBase)), 100) << c.name << " threshold line";
        }
    }
    // The lamps standing show another picture than the ones at rest.
    QImage on, off;
    // Keeps the first lamp found in Ein and the first in Aus. Lamps in Deact are checked for ink
    // only.
    for (const auto* led : panel->findChildren<TLED*>()) {
        const QImage lamp = img.copy(placeIn(board, *led));
        EXPECT_GT(inked(img, placeIn(board, *led)), 20) << led->objectName().toStdString();
        if (led->LEDEinAus() == TLED::Ein && on.isNull())
            on = lamp;
        if (led->LEDEinAus() == TLED::Aus && off.isNull())
            off = lamp;
    }
    // Both must be set before comparing: a null image differs from any real one, so the inequality
    // would hold without showing anything.
    ASSERT_FALSE(on.isNull());
    ASSERT_FALSE(off.isNull());
    EXPECT_NE(on, off);
    EXPECT_GT(inked(img, placeIn(board, *fan)), 50);
    EXPECT_GT(countOf(img, placeIn(board, *demo), Qt::red), 100) << "Demo-Modus";
    EXPECT_GT(countOf(img, placeIn(board, *temp), navy), 20) << "26°C";
}

TEST(Gallery, EveryLampColourAndState)
{
    // A lamp of 17 pixels and a gap of 5.
    constexpr int kCell = 22;
    QWidget sheet;
    classicLook(sheet);
    sheet.resize(3 * kCell + 4, 9 * kCell + 4);
    // One row for each colour, one column for each state. The loops need the enumerators to run
    // without gaps from 0 to Weiss and from 0 to Deact.
    for (int f = 0; f <= TLED::Weiss; ++f)
        for (int s = 0; s <= TLED::Deact; ++s) {
            auto* led = new TLED(&sheet);
            led->move(4 + s * kCell, 4 + f * kCell);
            led->setLEDFarbe(TLED::TLEDFarbeType(f));
            led->setLEDEinAus(TLED::TLEDEinAusType(s));
        }
    const QImage img = snapshot(sheet);
    save(img, QStringLiteral("leds.png"));
    save(img, QStringLiteral("leds_x4.png"), 4);
    // Two lamps look alike exactly when they show the same picture (red in
    // alarm for both Tue and Rot, one grey for every switched-off lamp).
    const auto lamps = sheet.findChildren<TLED*>();
    // 9 colours times 3 states; a new enumerator after the last one must also extend the loops and
    // the sheet.
    ASSERT_EQ(lamps.size(), 27);
    for (const auto* led : lamps)
        EXPECT_GT(inked(img, placeIn(sheet, *led)), 20)
            << led->ResourceName(led->LEDFarbe(), led->LEDEinAus()).toStdString();
    // Compares each of the 351 pairs once. Testing the two equalities against each other works
    // both ways: it fails if one name gives two pictures and if two names give the same picture.
    for (int i = 0; i < lamps.size(); ++i)
        for (int j = i + 1; j < lamps.size(); ++j) {
            const QString a = TLED::ResourceName(lamps[i]->LEDFarbe(), lamps[i]->LEDEinAus());
            const QString b = TLED::ResourceName(lamps[j]->LEDFarbe(), lamps[j]->LEDEinAus());
            EXPECT_EQ(img.copy(placeIn(sheet, *lamps[i])) == img.copy(placeIn(sheet, *lamps[j])), a == b)
                << a.toStdString() << " and " << b.toStdString();
        }
}

TEST(Gallery, BothFansAtBothSizes)
{
    QWidget sheet;
    classicLook(sheet);
    // Two cells of 40, two of 22 and a margin of 4 on either side: 132 pixels. The fans start at x
    // = 4, 44, 84 and 106.
    sheet.resize(2 * 40 + 2 * 22 + 8, 40);
    int x = 4;
    for (const auto state : {TFAN::FANEin, TFAN::FANAus}) {
        auto* big = new TFAN(&sheet);
        big->setGeometry(x, 4, 33, 33);
        big->setFANSet(state);
        x += 40;
    }
    for (const auto state : {TFAN::FANEin, TFAN::FANAus}) {
        // Keeps the default size of 17 by 17, which shows only the upper left quarter of the
        // picture.
        auto* small = new TFAN(&sheet);
        small->move(x, 4);
        small->setFANSet(state);
        x += 22;
    }
    const QImage img = snapshot(sheet);
    save(img, QStringLiteral("fans.png"));
    save(img, QStringLiteral("fans_x4.png"), 4);
    // Children are listed in the order of creation: big running, big stopped, small running, small
    // stopped. The pairs below rely on it, since pictures of different size would differ in any
    // case.
    const auto fans = sheet.findChildren<TFAN*>();
    ASSERT_EQ(fans.size(), 4);
    for (const auto* fan : fans)
        EXPECT_GT(inked(img, placeIn(sheet, *fan)), 30);
    // At each size the running fan looks other than the stopped one.
    EXPECT_NE(img.copy(placeIn(sheet, *fans[0])), img.copy(placeIn(sheet, *fans[1])));
    EXPECT_NE(img.copy(placeIn(sheet, *fans[2])), img.copy(placeIn(sheet, *fans[3])));
}

TEST(Gallery, TheFiveCharts)
{
    for (const auto& c : kCharts) {
        // A new holder for each chart, which takes its chart with it at the end of the round.
        QWidget holder;
        classicLook(holder);
        holder.resize(c.size + QSize(8, 8));
        TTrend* t = makeChart(c, &holder);
        // The position on the board would lie outside this small holder: TrendP1 stands at x =
        // 440, the holder is 265 wide.
        t->move(4, 4);
        const QImage img = snapshot(holder);
        save(img, QStringLiteral("trend_%1.png").arg(QString::fromLatin1(c.name)));
        const QRect area = placeIn(holder, *t);
        EXPECT_GT(countOf(img, area, toQColor(c.color)), 100) << c.name;
        EXPECT_GT(countOf(img, area, Qt::white), 100) << c.name << " surface";
        if (c.twin) {
            EXPECT_GT(countOf(img, area, toQColor(c.colorBase)), 100) << c.name << " threshold line";
        }
    }
}

TEST(Gallery, AllStyles)
{
    struct Style {
        TTrend::TTrendStyle style;
        TTrend::TTrendOptions options;
    };
    // ts3D appears twice, with and without the twin series, so the options have to change the
    // picture too.
    const Style styles[] = {
        {TTrend::tsBar, TTrend::toValues},
        {TTrend::tsLine, TTrend::toTwin},
        {TTrend::tsScatter, TTrend::toTwin},
        {TTrend::ts3D, TTrend::toValues},
        {TTrend::ts3D, TTrend::toTwin | TTrend::toValues},
        {TTrend::tsFilled, {}},
    };
    QWidget sheet;
    classicLook(sheet);
    sheet.resize(2 * 270 + 12, 3 * 130 + 8);
    int i = 0;
    for (const auto& s : styles) {
        auto* t = new TTrend(&sheet);  // the sample data of a new chart
        t->setBorderStyle(TTrend::bsSingle);
        // Fills two columns row by row: i = 3 goes to (4 + 274, 4 + 130) = (278, 134).
        t->setGeometry(4 + (i % 2) * 274, 4 + (i / 2) * 130, 265, 122);
        t->setStyle(s.style);
        t->setOptions(s.options);
        t->setColor(s.style == TTrend::ts3D ? clTeal : clGreen);
        t->setColorBase(clRed);
        if (s.style == TTrend::tsBar || s.style == TTrend::ts3D)
            t->setDivisions(10);
        ++i;
    }
    const QImage img = snapshot(sheet);
    save(img, QStringLiteral("trend_styles.png"));
    // Each style draws its series in its colour, and no two look alike.
    const auto charts = sheet.findChildren<TTrend*>();
    ASSERT_EQ(charts.size(), 6);
    // All charts have the same size, so a difference between two copies comes from the drawing and
    // not from the dimensions.
    for (int a = 0; a < charts.size(); ++a) {
        const QRect area = placeIn(sheet, *charts[a]);
        EXPECT_GT(countOf(img, area, charts[a]->Color()), 100) << "style " << a;
        for (int b = a + 1; b < charts.size(); ++b)
            EXPECT_NE(img.copy(area), img.copy(placeIn(sheet, *charts[b]))) << "styles " << a << " and " << b;
    }
}

TEST(Gallery, RotatedLabels)
{
    QWidget sheet;
    classicLook(sheet);
    sheet.resize(520, 140);
    int x = 8;
    for (const int angle : {0, 15, 45, 90, 135, 180, 270}) {
        auto* l = new TRotateLabel(&sheet);
        l->setFont(arial(14));
        l->setEscapement(angle);
        l->setCaption(QStringLiteral("250V %1°").arg(angle));
        l->move(x, 8);
        // The width depends on angle and caption, so it can be read only after both are set.
        x += l->width() + 12;
    }
    int y = 100;
    x = 8;
    for (const auto style : {TRotateLabel::tsNone, TRotateLabel::tsRaised, TRotateLabel::tsRecessed}) {
        auto* l = new TRotateLabel(&sheet);
        l->setFont(arial(20, true));
        l->setTextStyle(style);
        // Needed because a new label stands at 45 degrees; here only the style is to vary.
        l->setEscapement(0);
        l->setCaption(QStringLiteral("Demo-Modus"));
        l->move(x, y);
        x += l->width() + 20;
    }
    const QImage img = snapshot(sheet);
    save(img, QStringLiteral("labels.png"));
    save(img, QStringLiteral("labels_x2.png"), 2);
    // Every label is inked in its box, and the angles and styles differ.
    const auto labels = sheet.findChildren<TRotateLabel*>();
    // Seven angles and three styles.
    ASSERT_EQ(labels.size(), 10);
    for (int a = 0; a < labels.size(); ++a) {
        const QRect area = placeIn(sheet, *labels[a]);
        EXPECT_GT(inked(img, area), 40) << "label " << a;
        // Only labels of equal size are compared, because images of different size are unequal
        // whatever they show.
        for (int b = a + 1; b < labels.size(); ++b)
            if (labels[a]->size() == labels[b]->size()) {
                EXPECT_NE(img.copy(area), img.copy(placeIn(sheet, *labels[b]))) << "labels " << a << " and " << b;
            }
    }
}
