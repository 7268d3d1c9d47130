// Renders every display component in its main configurations into PNG
// files (RMK40_GALLERY_DIR) so that they can be looked at: the main
// window's board, all lamps, both fans, the five charts, the styles and the
// rotated labels.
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

namespace {

const QColor kFace(0xC0, 0xC0, 0xC0);  // window background of the board

QString galleryPath(const QString& file)
{
    QDir().mkpath(QStringLiteral(RMK40_GALLERY_DIR));
    return QStringLiteral(RMK40_GALLERY_DIR "/") + file;
}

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
    w.setAutoFillBackground(true);
}

QImage snapshot(QWidget& w)
{
    QImage img(w.size(), QImage::Format_RGB32);
    img.fill(kFace);
    w.render(&img);
    return img;
}

void save(const QImage& img, const QString& file, int zoom = 1)
{
    const QImage out = zoom == 1 ? img : img.scaled(img.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    ASSERT_TRUE(out.save(galleryPath(file))) << file.toStdString();
}

QFont arial(int pixels, bool bold = false, bool italic = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

struct ChartSetting {
    const char* name;
    QPoint pos;
    QSize size;
    int minVal, maxVal;
    TTrend::TTrendStyle style;
    bool twin;
    TColor color, colorBase;
};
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
    const QString name = QString::fromLatin1(c.name);
    if (name == QLatin1String("TrendTemp"))
        return (tick / 20) % 2 ? 26 + tick % 2 : 23 + (tick / 3) % 2;
    if (name == QLatin1String("TrendHum"))
        return 35 + int(std::lround(6 * std::sin(tick / 9.0)));
    return (name == QLatin1String("TrendP1") ? 216 : 220) + (tick * 7 + name.back().unicode()) % 3;
}

TTrend* makeChart(const ChartSetting& c, QWidget* parent)
{
    auto* t = new TTrend(parent);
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
    t->Clear();
    if (c.twin)
        t->ClearTwin();
    const int threshold = c.maxVal == 50 ? 35 : 90;
    for (int tick = 0; tick < 100; ++tick) {
        t->AddValue(demoValue(c, tick));
        if (c.twin)
            t->AddTwinValue(threshold);
    }
    return t;
}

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
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    l->move(pos);
    l->adjustSize();
    return l;
}

// The alarm table as the catalogue places it, with a few alarms standing.
TLED::TLEDEinAusType GalleryState(const rmk40::AlarmSource& source)
{
    if (source.MachineName == "security" || source.MachineName == "ups2_mains")
        return TLED::Ein;
    if (source.MachineName == "phase3" || source.MachineName == "digital3")
        return TLED::Deact;
    return TLED::Aus;
}

}  // namespace

TEST(Gallery, MainWindowBoard)
{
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
    for (int i = 0; i < 3; ++i)
        makeText(&board, QString::number(i + 1), {424, 150 + 80 * i}, arial(11, true));
    for (int row = 0; row < 2; ++row) {
        const int y = (row == 0 ? 226 : 354);
        makeText(&board, QStringLiteral("t-4min"), {32, y}, arial(10));
        makeText(&board, QStringLiteral("t-2min"), {148, y}, arial(10));
        makeText(&board, QStringLiteral("t"), {290, y}, arial(10));
    }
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
    temp->setGeometry(312 + 30, 176 + 40, 65, 24);
    temp->setAlignment(Qt::AlignRight);
    auto* hum = makeText(&board, QStringLiteral("38%"), {312, 296}, value, navy);
    hum->setGeometry(312 + 30, 296, 65, 24);
    hum->setAlignment(Qt::AlignRight);
    for (int i = 0; i < 3; ++i)
        makeText(&board, QStringLiteral("%1V").arg(216 + 4 * (i > 0) + i % 2), {728, 144 + 80 * i},
                 arial(17, true, true), navy);
    auto* fan = new TFAN(&board);
    fan->setObjectName(QStringLiteral("FanStatus"));
    fan->setGeometry(302, 150, 33, 33);
    fan->setFANSet(TFAN::FANEin);

    auto* panel = new QFrame(&board);
    panel->setGeometry(8, 392, 769, 81);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    for (const rmk40::AlarmSource* source : rmk40::EvaluatedSources()) {
        const QPoint pos(source->BoardX, source->BoardY);
        auto* l = new TLED(panel);
        l->setObjectName(QString::fromLatin1(source->Led.data(), static_cast<qsizetype>(source->Led.size())));
        l->move(pos);
        l->setLEDEinAus(GalleryState(*source));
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
    demo->setTransparent(true);
    demo->setEscapement(2);
    demo->setCaption(QStringLiteral("Demo-Modus"));
    demo->move(280, 478);

    save(snapshot(board), QStringLiteral("board.png"));
}

TEST(Gallery, EveryLampColourAndState)
{
    constexpr int kCell = 22;
    QWidget sheet;
    classicLook(sheet);
    sheet.resize(3 * kCell + 4, 9 * kCell + 4);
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
}

TEST(Gallery, BothFansAtBothSizes)
{
    QWidget sheet;
    classicLook(sheet);
    sheet.resize(2 * 40 + 2 * 22 + 8, 40);
    int x = 4;
    for (const auto state : {TFAN::FANEin, TFAN::FANAus}) {
        auto* big = new TFAN(&sheet);
        big->setGeometry(x, 4, 33, 33);
        big->setFANSet(state);
        x += 40;
    }
    for (const auto state : {TFAN::FANEin, TFAN::FANAus}) {
        auto* small = new TFAN(&sheet);
        small->move(x, 4);
        small->setFANSet(state);
        x += 22;
    }
    const QImage img = snapshot(sheet);
    save(img, QStringLiteral("fans.png"));
    save(img, QStringLiteral("fans_x4.png"), 4);
}

TEST(Gallery, TheFiveCharts)
{
    for (const auto& c : kCharts) {
        QWidget holder;
        classicLook(holder);
        holder.resize(c.size + QSize(8, 8));
        TTrend* t = makeChart(c, &holder);
        t->move(4, 4);
        save(snapshot(holder), QStringLiteral("trend_%1.png").arg(QString::fromLatin1(c.name)));
    }
}

TEST(Gallery, AllStyles)
{
    struct Style {
        TTrend::TTrendStyle style;
        TTrend::TTrendOptions options;
    };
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
        t->setGeometry(4 + (i % 2) * 274, 4 + (i / 2) * 130, 265, 122);
        t->setStyle(s.style);
        t->setOptions(s.options);
        t->setColor(s.style == TTrend::ts3D ? clTeal : clGreen);
        t->setColorBase(clRed);
        if (s.style == TTrend::tsBar || s.style == TTrend::ts3D)
            t->setDivisions(10);
        ++i;
    }
    save(snapshot(sheet), QStringLiteral("trend_styles.png"));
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
        x += l->width() + 12;
    }
    int y = 100;
    x = 8;
    for (const auto style : {TRotateLabel::tsNone, TRotateLabel::tsRaised, TRotateLabel::tsRecessed}) {
        auto* l = new TRotateLabel(&sheet);
        l->setFont(arial(20, true));
        l->setTextStyle(style);
        l->setEscapement(0);
        l->setCaption(QStringLiteral("Demo-Modus"));
        l->move(x, y);
        x += l->width() + 20;
    }
    save(snapshot(sheet), QStringLiteral("labels.png"));
    save(snapshot(sheet), QStringLiteral("labels_x2.png"), 2);
}
