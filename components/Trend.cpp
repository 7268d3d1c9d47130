/*
 * Keeps two integer series and a set of gap flags and draws them as a chart. New values enter at
 * slot divisions_ - 1 and push older ones to the left; each push requests a repaint and sends a
 * value notification. Painting goes from paintEvent through RenderSurface to one drawing method
 * per style. Those methods share lift(), which turns a value into a height above the bottom edge,
 * and they depend on RenderSurface having turned away a range that is not increasing, since lift()
 * divides by it.
 */
#include "components/Trend.h"

#include "components/CanvasRules.h"
#include "components/ComponentsAccessibility.h"
#include "components/ComponentsInit.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>

using rmk40components::drawOutlinedPolygon;
using rmk40components::fillExcludingEdges;
using rmk40components::roundHalfEven;
using rmk40components::truncDiv;

namespace {

constexpr int kValueFontCell = 8;    // cell height of the value texts in pixels
constexpr int kLiftLimit = 1 << 20;  // keeps far-off values drawable
// Fixed seed: every new chart shows the same sample data.
constexpr quint32 kSampleSeed = 40;

QPen solidPen(const QColor& colour)
{
    return QPen(colour, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

// "Arial" at the largest size whose cell is at most eight pixels high.
QFont valueFont()
{
    QFont font(QStringLiteral("Arial"));
    // If no size fits, the font stays at 2 pixels, the last size tried.
    for (int px = kValueFontCell; px > 1; --px) {
        font.setPixelSize(px);
        if (QFontMetrics(font).height() <= kValueFontCell)
            break;
    }
    return font;
}

// A decimal text at (x, y) as its top-left corner on an opaque white box.
void drawValueText(QPainter& p, int x, int y, const QString& text, const QColor& ink)
{
    const QFontMetrics fm(p.font());
    p.fillRect(QRect(x, y, fm.horizontalAdvance(text), fm.height()), Qt::white);
    p.setPen(ink);
    // drawText takes the baseline here, so the ascent is added to bring the top of the text to y.
    p.drawText(QPoint(x, y + fm.ascent()), text);
}

}  // namespace

TTrend::TTrend(QWidget* parent) : QFrame(parent)
{
    rmk40components::ensureInitialised();
    color_ = palette().color(QPalette::Button);
    colorBase_ = toQColor(clAqua);
    // Sample data so that a new chart shows something in the designer.
    minVal_ = 0;
    maxVal_ = 100;
    divisions_ = kSlots;
    QRandomGenerator rng(kSampleSeed);
    // Results stay below range, so the main samples lie in 0..99. A range of 0 gives 0, which
    // happens for the twin when its main value equals minVal_.
    const auto draw = [&rng](int range) { return range > 0 ? int(rng.bounded(range)) : 0; };
    // Fills all 100 slots although only 20 are in use at first, so raising Divisions uncovers
    // further samples instead of zeros.
    for (int i = 0; i < kSlots; ++i) {
        values_[i] = draw(maxVal_ - minVal_) + minVal_;
        twinValues_[i] = draw(values_[i] - minVal_) + minVal_;
    }
    style_ = tsBar;
    divisions_ = 20;
    depthY_ = 10;
    depthX_ = 10;
}

TTrend::~TTrend() = default;

void TTrend::changed()
{
    update();
}

// Stored values are not clamped again when the range changes; older ones may then lie outside it,
// and lift() places them beyond the scale.
void TTrend::setMinVal(int value)
{
    if (value == minVal_)
        return;
    minVal_ = value;
    changed();
}

void TTrend::setMaxVal(int value)
{
    if (value == maxVal_)
        return;
    maxVal_ = value;
    changed();
}

void TTrend::setDivisions(int value)
{
    // The upper bound keeps divisions_ - 1 a valid index, and the lower one leaves the filled
    // style a segment to draw. Stored slots do not move: going from 20 to 10 shows slots 0..9 and
    // hides 10..19.
    value = std::clamp(value, 2, kSlots);
    if (value == divisions_)
        return;
    divisions_ = value;
    changed();
    rmk40components::notifyValueChanged(this);  // the newest slot moved
}

void TTrend::setOptions(TTrendOptions value)
{
    if (value == options_)
        return;
    options_ = value;
    changed();
    rmk40components::notifyValueChanged(this);  // the twin part of the description follows toTwin
}

void TTrend::setStyle(TTrendStyle value)
{
    if (value == style_)
        return;
    style_ = value;
    changed();
}

void TTrend::setColorBase(const QColor& value)
{
    if (value == colorBase_)
        return;
    colorBase_ = value;
    changed();
}

void TTrend::setColor(const QColor& value)
{
    if (value == color_)
        return;
    color_ = value;
    changed();
}

void TTrend::setBorderStyle(TBorderStyle value)
{
    borderStyle_ = value;
    if (value == bsSingle) {
        setFrameStyle(QFrame::WinPanel | QFrame::Sunken);  // two-pixel client edge
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
    changed();
}

// The setters accept a minimum above the maximum. These tests still give a defined result then
// (range 50..10, value 20 gives 10), whereas std::clamp requires ordered bounds.
int TTrend::clampToRange(int value) const
{
    if (value > maxVal_)
        return maxVal_;
    if (value < minVal_)
        return minVal_;
    return value;
}

// Drops the oldest value and appends the new one: with three divisions, 1 2 3 and a push of 4
// become 2 3 4. The copy may overlap because its destination starts before its source.
void TTrend::pushInto(std::array<int, kSlots>& series, int value)
{
    // Only the slots in use move; those at Divisions and above keep theirs.
    std::copy(series.begin() + 1, series.begin() + divisions_, series.begin());
    series[divisions_ - 1] = clampToRange(value);
    changed();
    rmk40components::notifyValueChanged(this);
}

// Flags are shifted by the same slots as the values, and before them, because pushInto notifies at
// its end and both arrays must agree by then.
void TTrend::pushValue(int value, bool gap)
{
    std::copy(gaps_.begin() + 1, gaps_.begin() + divisions_, gaps_.begin());
    gaps_[std::size_t(divisions_ - 1)] = gap;
    pushInto(values_, value);
}

void TTrend::AddValue(int value)
{
    pushValue(value, false);
}

void TTrend::AddGap()
{
    // The minimum is only a filler; drawing tests the flag and leaves the main value out.
    pushValue(minVal_, true);
}

// The twin series shifts on its own and has no gap flags, so it stays in step with the main series
// only if both receive one entry per sample.
void TTrend::AddTwinValue(int value)
{
    pushInto(twinValues_, value);
}

// Slots in use become plain zeros, not gaps and not the minimum; slots from divisions_ upward keep
// their contents.
void TTrend::Clear()
{
    std::fill(values_.begin(), values_.begin() + divisions_, 0);
    std::fill(gaps_.begin(), gaps_.begin() + divisions_, false);
    changed();
    rmk40components::notifyValueChanged(this);
}

void TTrend::ClearTwin()
{
    std::fill(twinValues_.begin(), twinValues_.begin() + divisions_, 0);
    changed();
    rmk40components::notifyValueChanged(this);
}

TColor TTrend::ShiftColor(TColor color, int amount)
{
    const auto channel = [amount](TColor c, int shift) {
        // Widened so that a large amount cannot overflow before the clamp. A channel of 192 moved
        // by 60 gives 252, while 255 stays 255; clamping each channel also prevents a carry into
        // its neighbour.
        const long long v = static_cast<long long>((c >> shift) & 0xFF) + amount;
        return static_cast<TColor>(std::clamp<long long>(v, 0, 255));
    };
    return (channel(color, 16) << 16) + (channel(color, 8) << 8) + channel(color, 0);
}

int TTrend::lift(int value, int scale) const
{
    // Computed in 64 bits so that far-off values cannot overflow.
    const long long span = static_cast<long long>(maxVal_) - minVal_;
    const long long product = static_cast<long long>(scale) * (static_cast<long long>(value) - minVal_);
    return std::clamp(truncDiv(product, span) + kMargin, -kLiftLimit, kLiftLimit);
}

QImage TTrend::RenderSurface() const
{
    // An image with a zero side would be null and could not be painted on.
    const int w = std::max(width(), 1);
    const int h = std::max(height(), 1);
    QImage surface(w, h, QImage::Format_RGB32);
    QPainter p(&surface);
    p.setRenderHint(QPainter::Antialiasing, false);
    // White surface with a one-pixel black frame.
    fillExcludingEdges(p, 0, 0, w, h, Qt::black, Qt::white);
    // A range that is not increasing has no scale: only the surface shows.
    if (maxVal_ <= minVal_)
        return surface;
    // Kept fractional: width 200 with 20 slots gives 194 / 20 = 9.7. Positions are rounded slot by
    // slot, so the error does not add up across the chart.
    const double step = double(w - 2 * kMargin) / divisions_;
    switch (style_) {
    case tsBar: drawBars(p, w, h, step); break;
    case tsLine: drawLines(p, w, h, step); break;
    case tsScatter: drawScatter(p, w, h, step); break;
    case ts3D: draw3D(p, w, h); break;
    case tsFilled: drawFilled(p, w, h, step); break;
    }
    return surface;
}

void TTrend::drawBars(QPainter& p, int /*w*/, int h, double step) const
{
    p.setFont(valueFont());
    const bool withValues = options_.testFlag(toValues);
    // Reserves a text cell above the tallest bar. At height 100 the scale is 86, a full bar
    // reaches 89, and its text starts at y = 100 - 89 - 8 = 3.
    const int scale = h - 2 * kMargin - (withValues ? kValueFontCell : 0);
    const QColor ink = palette().color(QPalette::WindowText);
    for (int i = 0; i < divisions_; ++i) {
        if (gaps_[std::size_t(i)])
            continue;
        const int x = roundHalfEven(kMargin + i * step);
        const int top = lift(values_[i], scale);
        fillExcludingEdges(p, x, h - kMargin, roundHalfEven(x + step), h - top, Qt::black, color_);
        if (withValues) {
            const QString text = QString::number(values_[i]);
            const int textX = x + roundHalfEven(step) / 2 - QFontMetrics(p.font()).horizontalAdvance(text) / 2;
            drawValueText(p, textX, h - top - kValueFontCell, text, ink);
        }
    }
}

void TTrend::drawLines(QPainter& p, int /*w*/, int h, double step) const
{
    // Points sit in the middle of their slots.
    const int half = roundHalfEven(step) / 2;
    const int scale = h - 2 * kMargin;
    const std::array<bool, kSlots> noGaps {};
    // One polyline per run of slots between gaps.
    const auto polyline = [&](const std::array<int, kSlots>& series, const std::array<bool, kSlots>& gaps) {
        QPolygon points;
        points.reserve(divisions_);
        // The extra pass at divisions_ draws the last run. The end test must come first, because
        // with 100 divisions the index would lie past the gap array.
        for (int i = 0; i <= divisions_; ++i) {
            if (i == divisions_ || gaps[std::size_t(i)]) {
                // A lone value between two gaps has no line to belong to, so it is drawn as a
                // single point.
                if (points.size() == 1)
                    p.drawPoint(points.front());
                else if (!points.isEmpty())
                    p.drawPolyline(points);
                points.clear();
                continue;
            }
            points << QPoint(roundHalfEven(kMargin + i * step + half), h - lift(series[i], scale));
        }
    };
    p.setPen(solidPen(color_));
    polyline(values_, gaps_);
    if (options_.testFlag(toTwin)) {
        // The twin line lies over the main line.
        p.setPen(solidPen(colorBase_));
        p.setBrush(colorBase_);
        polyline(twinValues_, noGaps);
    }
}

void TTrend::drawScatter(QPainter& p, int /*w*/, int h, double step) const
{
    // At least 1, so that squares remain visible when slots are narrow: step 9.7 gives 2, and step
    // 1 would give 0.
    const int r = std::max(roundHalfEven(step / 4), 1);
    // A square rises 2 * r above its lifted value, so that height is taken off the scale to keep a
    // maximum value inside the margin.
    const int scale = h - 2 * kMargin - 2 * r;
    const auto square = [&](int x, int value, const QColor& colour) {
        const int c = lift(value, scale) + r;
        fillExcludingEdges(p, x - r, h - (c - r), x + r, h - (c + r), colour, colour);
    };
    for (int i = 0; i < divisions_; ++i) {
        const int x = roundHalfEven(kMargin + i * step + 2 * r);
        // A gap hides only the main square; the twin one is still drawn.
        if (!gaps_[std::size_t(i)])
            square(x, values_[i], color_);
        if (options_.testFlag(toTwin))
            square(x, twinValues_[i], colorBase_);
    }
}

void TTrend::draw3D(QPainter& p, int w, int h) const
{
    // The depth is taken off both width and height so that the slanted faces of the last and the
    // tallest column stay inside the margins. Width 200 with 20 slots gives 184 / 20 = 9.2.
    const double step = double(w - 2 * kMargin - depthX_) / divisions_;
    const int scale = h - 2 * kMargin - depthY_;
    p.setFont(valueFont());
    const bool twin = options_.testFlag(toTwin);
    const TColor base = toTColor(color_);
    const QColor side = toQColor(ShiftColor(base, -60));
    const QColor topFace = toQColor(ShiftColor(base, +60));
    const QColor ink = palette().color(QPalette::WindowText);
    int xr = kMargin;
    for (int i = 0; i < divisions_; ++i) {
        const int xl = xr;
        // Set before the gap test, so a gap still takes up its width. Each right edge is the next
        // left edge, which leaves no seam between columns.
        xr = roundHalfEven(kMargin + (i + 1) * step);
        if (gaps_[std::size_t(i)])
            continue;
        int top = lift(values_[i], scale);
        // With the twin on, a column spans the distance between both values instead of standing on
        // the base line; the swap below keeps top above bottom whichever is larger.
        int bottom = twin ? lift(twinValues_[i], scale) : kMargin;
        if (top < bottom)
            std::swap(top, bottom);
        // Columns are drawn from left to right, so a front face covers the side face of its left
        // neighbour where they overlap.
        drawOutlinedPolygon(
            p, QPolygon({QPoint(xl, h - bottom), QPoint(xr, h - bottom), QPoint(xr, h - top), QPoint(xl, h - top)}),
            color_, color_);
        drawOutlinedPolygon(p,
                            QPolygon({QPoint(xr, h - bottom), QPoint(xr + depthX_, h - (bottom + depthY_)),
                                      QPoint(xr + depthX_, h - (top + depthY_)), QPoint(xr, h - top)}),
                            side, side);
        drawOutlinedPolygon(p,
                            QPolygon({QPoint(xr, h - top), QPoint(xr + depthX_, h - (top + depthY_)),
                                      QPoint(xl + depthX_, h - (top + depthY_)), QPoint(xl, h - top)}),
                            topFace, topFace);
        if (options_.testFlag(toValues)) {
            // The text matches the drawn span: value 70 with twin 40 shows 30. The 64-bit
            // difference cannot overflow, even for opposite ends of the int range.
            const long long shown = twin ? std::llabs(static_cast<long long>(values_[i]) - twinValues_[i]) : values_[i];
            const QString text = QString::number(shown);
            const int textX = xl + roundHalfEven(step) / 2 - QFontMetrics(p.font()).horizontalAdvance(text) / 2;
            drawValueText(p, textX, h - top - kValueFontCell, text, ink);
        }
    }
}

void TTrend::drawFilled(QPainter& p, int /*w*/, int h, double step) const
{
    const int scale = h - 2 * kMargin;
    for (int i = 0; i + 1 < divisions_; ++i) {
        // A segment needs both its ends, so a value between two gaps draws nothing in this style.
        if (gaps_[std::size_t(i)] || gaps_[std::size_t(i + 1)])
            continue;
        const int x1 = roundHalfEven(kMargin + i * step + step / 2);
        const int x2 = roundHalfEven(x1 + step);
        const int a = lift(values_[i], scale);
        const int b = lift(values_[i + 1], scale);
        drawOutlinedPolygon(
            p, QPolygon({QPoint(x1, h - kMargin), QPoint(x2, h - kMargin), QPoint(x2, h - b), QPoint(x1, h - a)}),
            color_, color_);
    }
}

void TTrend::paintEvent(QPaintEvent* /*event*/)
{
    const QImage surface = RenderSurface();
    QPainter p(this);
    const QRect client = contentsRect();
    // One plain copy of the client-sized top-left part: no flicker.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // The image has the outer size and is not scaled, so a border cuts off its right and bottom
    // edges: with the two-pixel edge, a width of 200 shows columns 0..195.
    p.drawImage(client.topLeft(), surface, QRect(QPoint(0, 0), client.size()));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The frame lies outside the copied area and needs normal blending, hence the mode is restored
    // first.
    drawFrame(&p);
}
