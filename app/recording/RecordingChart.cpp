/*
 * Paints a recording as stacked panels over one time axis and turns mouse and keyboard input into
 * changes of the visible span. The pair from_ and to_ is the state that drawing, hit testing and
 * input share, through XOf and its inverse SecondsAt. Input ends in ChangeView or ShowAll, which
 * emit ViewChanged, while SetView from outside changes the span silently. The values arrive
 * through SetDecimation and carry their own time range, so they are drawn at their right times
 * even when the view has moved since. SetFullSpan has to come before ShowAll and ChangeView, as
 * both work from the span it stores.
 */
#include "app/recording/RecordingChart.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace rmk40 {

namespace {

constexpr int LeftMargin = 58;
constexpr int RightMargin = 12;
constexpr int TopMargin = 8;
constexpr int BottomMargin = 34;
constexpr int PanelSpacing = 10;
// In pixels; TimeStep multiplies it by the seconds a pixel covers.
constexpr int MinTimeLabelGap = 110;
constexpr double WheelStep = 0.8;    // span factor per wheel notch
constexpr double KeyPanShare = 0.1;  // share of the span an arrow key moves
const QColor GridColor(225, 225, 225);

// Indexed by channel, in the same order as ChannelTitle and PanelChannels use.
const std::array<QColor, RecordingChannelCount> SeriesColors {
    QColor(200, 30, 30), QColor(30, 90, 200), QColor(20, 130, 60), QColor(200, 110, 0), QColor(130, 40, 160)};

// The channels of each panel: temperature, humidity, the three phases.
const std::vector<std::vector<int>> PanelChannels {{0}, {1}, {2, 3, 4}};

// Rounds a step up to 1, 2 or 5 times a power of ten, so that axis labels are round. A rough step
// of 3.4 has the power 1 and gives 5; 0.07 has the power 0.01 and gives 0.1.
double NiceStep(double roughStep)
{
    // The lower bound keeps the logarithm away from zero and negative steps.
    const double power = std::pow(10.0, std::floor(std::log10(std::max(roughStep, 1e-9))));
    for (const double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= roughStep)
            return factor * power;
    // Reached only when rounding in the logarithm leaves ten times the power just below the rough
    // step.
    return 10.0 * power;
}

// Picks the first step wide enough for its labels. An hour on 800 pixels is 4.5 s per pixel, so
// 495 s are wanted and the step is 600 s.
qint64 TimeStep(double secondsPerPixel)
{
    constexpr qint64 Steps[]
        = {1,    2,     5,     10,    15,    30,     60,     120,     300,     600,     900,     1800,     3600,
           7200, 10800, 21600, 43200, 86400, 172800, 604800, 1209600, 2592000, 5184000, 7776000, 15552000, 31536000};
    const double wanted = secondsPerPixel * MinTimeLabelGap;
    for (const qint64 step : Steps)
        if (static_cast<double>(step) >= wanted)
            return step;
    // Spans too long for the table keep its largest step, and the ticks then stand closer than the
    // wanted gap.
    return Steps[std::size(Steps) - 1];
}

// The step decides the format: dates from a day upwards, seconds below a minute. For the steps
// between, a tick at midnight shows the date instead of 00:00, which marks the change of day.
QString TimeLabel(qint64 seconds, qint64 step)
{
    const QDateTime at = RecordingDateTime(seconds);
    if (step >= 86400)
        return at.toString(QStringLiteral("dd.MM.yy"));
    if (step < 60)
        return at.toString(QStringLiteral("HH:mm:ss"));
    if (at.time() == QTime(0, 0))
        return at.toString(QStringLiteral("dd.MM.yy"));
    return at.toString(QStringLiteral("HH:mm"));
}

}  // namespace

// A panel's frame holds a strip for the legend at its top and the values
// below it, so that no limit line or value strikes through a legend text.
struct RecordingChart::Panel {
    std::vector<int> channels;
    QRect area;
    QRect values;
    // Placeholders until Panels scales the panel. Its padding leaves high at least 2 above low, so
    // YOf never divides by zero.
    double low = 0, high = 1;

    // Widget y grows downwards, so low lies on the bottom row and larger values above it.
    double YOf(double value) const { return values.bottom() - (value - low) / (high - low) * values.height(); }
};

RecordingChart::RecordingChart(QWidget* parent) : QWidget(parent)
{
    // Without tracking, moves would arrive only while a button is held, and the cross hair would
    // not follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(320, 240);
    setAutoFillBackground(true);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, Qt::white);
    setPalette(colors);
}

QString RecordingChart::ChannelTitle(int channel)
{
    switch (channel) {
    case 0: return QCoreApplication::translate("RecordingChart", "Temperatur");
    case 1: return QCoreApplication::translate("RecordingChart", "Feuchtigkeit");
    // Channels 2 to 4 are shown as phases 1 to 3.
    default: return QCoreApplication::translate("RecordingChart", "Phase %1").arg(channel - 1);
    }
}

QString RecordingChart::ChannelUnit(int channel)
{
    switch (channel) {
    case 0: return QStringLiteral("\u00B0C");
    case 1: return QStringLiteral("%");
    default: return QStringLiteral("V");
    }
}

void RecordingChart::SetFullSpan(qint64 from, qint64 to)
{
    fullFrom_ = from;
    // A recording of a single moment gives an empty span here; SetView and ChangeView widen it
    // before it is used for drawing.
    fullTo_ = std::max(to, from);
}

void RecordingChart::SetView(qint64 from, qint64 to)
{
    from_ = from;
    // At least one second, because XOf divides by the span.
    to_ = std::max(to, from + 1);
    update();
}

void RecordingChart::ShowAll()
{
    SetView(fullFrom_, fullTo_);
    // Reports the stored span, which SetView may have widened, not the full span passed to it.
    emit ViewChanged(from_, to_);
}

void RecordingChart::SetDecimation(Decimation decimation)
{
    decimation_ = std::move(decimation);
    update();
}

void RecordingChart::SetBands(const std::array<ChannelBand, RecordingChannelCount>& bands)
{
    bands_ = bands;
    update();
}

void RecordingChart::SetSeriesVisible(int channel, bool visible)
{
    // Precondition: channel is a valid index. Panels leaves out a panel with no visible channel,
    // and the others share its height.
    visible_[static_cast<std::size_t>(channel)] = visible;
    update();
}

QColor RecordingChart::LimitColor(int channel)
{
    return SeriesColors[static_cast<std::size_t>(channel)].lighter(140);
}

QRect RecordingChart::PlotArea() const
{
    // The lower bounds of 1 keep the divisions by the plot's width valid. At the minimum width of
    // 320 the plot is 320 - 58 - 12 = 250 pixels wide.
    return QRect(LeftMargin, TopMargin, std::max(1, width() - LeftMargin - RightMargin),
                 std::max(1, height() - TopMargin - BottomMargin));
}

int RecordingChart::PlotColumns() const
{
    return PlotArea().width();
}

// Linear from the view to the plot: with a plot 250 wide at left 58 and a view of 1000 to 1500,
// second 1250 lies at 58 + 0.5 * 250 = 183. Times outside the view give an x outside the plot.
// SecondsAt must stay the exact inverse, or zooming and the cross hair would drift from the
// drawing.
double RecordingChart::XOf(double seconds) const
{
    const QRect plot = PlotArea();
    return plot.left() + (seconds - static_cast<double>(from_)) / static_cast<double>(to_ - from_) * plot.width();
}

double RecordingChart::SecondsAt(double x) const
{
    const QRect plot = PlotArea();
    return static_cast<double>(from_) + (x - plot.left()) / plot.width() * static_cast<double>(to_ - from_);
}

// Panels of the visible series, sharing the plot's height; each scaled to
// its values in view and its band limits.
std::vector<RecordingChart::Panel> RecordingChart::Panels() const
{
    std::vector<Panel> panels;
    for (const auto& channels : PanelChannels) {
        Panel panel;
        for (const int channel : channels)
            if (visible_[static_cast<std::size_t>(channel)])
                panel.channels.push_back(channel);
        if (!panel.channels.empty())
            panels.push_back(panel);
    }
    if (panels.empty())
        return panels;
    const QRect plot = PlotArea();
    const int count = static_cast<int>(panels.size());
    // A plot 198 high with three panels gives (198 - 20) / 3 = 59 each, at offsets 0, 69 and 138.
    // The remainder of the division stays free at the bottom.
    const int each = (plot.height() - PanelSpacing * (count - 1)) / count;
    for (int i = 0; i < count; ++i) {
        Panel& panel = panels[static_cast<std::size_t>(i)];
        panel.area = QRect(plot.left(), plot.top() + i * (each + PanelSpacing), plot.width(), std::max(each, 1));
        // At most half the panel, so that a low panel keeps room for its values.
        const int strip = std::min(fontMetrics().height() + 4, panel.area.height() / 2);
        panel.values = panel.area.adjusted(0, strip, 0, 0);
        // Start reversed, so the first band replaces both. Each band limit is compared with both
        // ends, so the order of min and max within a band does not matter.
        double low = std::numeric_limits<double>::max(), high = std::numeric_limits<double>::lowest();
        for (const int channel : panel.channels) {
            const ChannelBand band = bands_[static_cast<std::size_t>(channel)];
            low = std::min({low, double(band.min), double(band.max)});
            high = std::max({high, double(band.min), double(band.max)});
            if (!decimation_)
                continue;
            // Every present column of the decimation counts, including those outside the view when
            // the view has moved since it was made.
            for (const DecimatedColumn& column : decimation_->channels[static_cast<std::size_t>(channel)])
                if (column.present) {
                    low = std::min(low, double(column.min));
                    high = std::max(high, double(column.max));
                }
        }
        // Eight percent on each side but at least 1: 20 to 30 becomes 19 to 31, and 0 to 250
        // becomes -20 to 270. The minimum also opens a range whose values are all equal.
        const double pad = std::max(1.0, (high - low) * 0.08);
        panel.low = low - pad;
        panel.high = high + pad;
    }
    return panels;
}

void RecordingChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Computed once per paint, so the grid, the series and the legends use the same scaling.
    const std::vector<Panel> panels = Panels();
    DrawTimeAxis(painter, panels);
    for (const Panel& panel : panels) {
        DrawValueAxis(painter, panel);
        // The clip keeps strokes out of the legend strip and the neighbouring panels. It is lifted
        // again before the legends, which lie outside it.
        painter.save();
        painter.setClipRect(panel.values);
        for (const int channel : panel.channels)
            DrawSeries(painter, panel, channel);
        painter.restore();
        for (const auto& [channel, rect] : Legends(panel)) {
            painter.setPen(SeriesColors[static_cast<std::size_t>(channel)]);
            painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, ChannelTitle(channel));
        }
    }
    const QRect plot = PlotArea();
    if (bandStart_) {
        const int left = std::min(*bandStart_, bandEnd_), right = std::max(*bandStart_, bandEnd_);
        painter.fillRect(QRect(left, plot.top(), right - left, plot.height()), QColor(60, 120, 220, 60));
    }
    if (crossHair_ && plot.contains(*crossHair_))
        DrawCrossHair(painter);
}

// The legend texts of a panel side by side in its strip.
std::vector<std::pair<int, QRect>> RecordingChart::Legends(const Panel& panel) const
{
    std::vector<std::pair<int, QRect>> legends;
    int x = panel.area.left() + 6;
    for (const int channel : panel.channels) {
        const int width = fontMetrics().horizontalAdvance(ChannelTitle(channel));
        legends.emplace_back(channel, QRect(x, panel.area.top() + 1, width, panel.values.top() - panel.area.top() - 1));
        x += width + 14;
    }
    return legends;
}

// Lays the panels out anew, so the result fits the current size, visibility and font. A hidden
// channel gives a null rectangle.
QRect RecordingChart::LegendRect(int channel) const
{
    for (const Panel& panel : Panels())
        for (const auto& [shown, rect] : Legends(panel))
            if (shown == channel)
                return rect;
    return {};
}

qint64 RecordingChart::TimeStepShown() const
{
    return TimeStep(static_cast<double>(to_ - from_) / PlotArea().width());
}

// A label centred on its tick, moved in where it would stand out of the
// widget: the last tick of a zoomed view often falls on the plot's right
// edge.
std::vector<RecordingChart::AxisLabel> RecordingChart::TimeLabels() const
{
    const QFontMetrics metrics = fontMetrics();
    const qint64 step = TimeStepShown();
    const double baseline = PlotArea().bottom() + metrics.height() + 2;
    std::vector<AxisLabel> labels;
    // Starts at the first multiple of the step not before from_: with a step of 300, 1000 gives
    // 1200 and 1200 stays. Division truncates towards zero, which already rounds a negative time
    // up, so only a positive remainder adds one. DrawTimeAxis must use the same loop, or labels
    // and grid lines would part.
    for (qint64 t = (from_ / step + (from_ % step > 0 ? 1 : 0)) * step; t <= to_; t += step) {
        const QString text = TimeLabel(t, step);
        const double textWidth = metrics.horizontalAdvance(text);
        // The inner maximum keeps the upper bound from falling below 0 for a text wider than the
        // widget; std::clamp requires ordered bounds.
        const double x
            = std::clamp(XOf(static_cast<double>(t)) - textWidth / 2.0, 0.0, std::max(0.0, width() - textWidth - 1));
        labels.push_back({QRectF(x, baseline - metrics.ascent(), textWidth, metrics.height()), text});
    }
    return labels;
}

// Ticks on round times across the panels, their labels below the plot,
// and the range shown below them.
void RecordingChart::DrawTimeAxis(QPainter& painter, const std::vector<Panel>& panels) const
{
    const QRect plot = PlotArea();
    const QFontMetrics metrics = fontMetrics();
    const qint64 step = TimeStepShown();
    painter.setPen(GridColor);
    for (qint64 t = (from_ / step + (from_ % step > 0 ? 1 : 0)) * step; t <= to_; t += step) {
        const double x = XOf(static_cast<double>(t));
        for (const Panel& panel : panels)
            painter.drawLine(QPointF(x, panel.values.top()), QPointF(x, panel.values.bottom()));
    }
    painter.setPen(Qt::black);
    // drawText takes the baseline, so the ascent that TimeLabels subtracted for the rectangle is
    // added back.
    for (const AxisLabel& label : TimeLabels())
        painter.drawText(QPointF(label.rect.left(), label.rect.top() + metrics.ascent()), label.text);
    painter.drawText(QPointF(plot.left(), plot.bottom() + 2 * metrics.height() + 4),
                     RecordingDateTime(from_).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))
                         + QStringLiteral(" \u2013 ")
                         + RecordingDateTime(to_).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
}

// The panel's frame, round values on its left and its unit beside them.
void RecordingChart::DrawValueAxis(QPainter& painter, const Panel& panel) const
{
    const QFontMetrics metrics = fontMetrics();
    // Aims at an interval per 40 pixels, but at least two. A range of 19 to 31 on 200 pixels gives
    // 12 / 5 = 2.4, rounded up to 5, with ticks at 20, 25 and 30.
    const double valueStep = NiceStep((panel.high - panel.low) / std::max(2, panel.values.height() / 40));
    for (double v = std::ceil(panel.low / valueStep) * valueStep; v <= panel.high; v += valueStep) {
        const double y = panel.YOf(v);
        painter.setPen(GridColor);
        painter.drawLine(QPointF(panel.values.left(), y), QPointF(panel.values.right(), y));
        painter.setPen(Qt::black);
        const QString label = QString::number(v, 'g', 6);
        painter.drawText(QPointF(panel.area.left() - 6 - metrics.horizontalAdvance(label), y + metrics.ascent() / 2.0),
                         label);
    }
    painter.setPen(Qt::black);
    painter.drawRect(panel.area);
    painter.save();
    painter.translate(12, panel.area.center().y());
    painter.rotate(-90);
    // The first channel's unit stands for the whole panel, so channels sharing a panel must share
    // a unit.
    const QString unit = ChannelUnit(panel.channels.front());
    painter.drawText(QPointF(-metrics.horizontalAdvance(unit) / 2.0, 0), unit);
    painter.restore();
}

// The band limits dashed, then a vertical stroke per column from its
// minimum to its maximum, joined from the last value before to its first
// unless the recording paused between. Leaves the pen in the series' colour.
void RecordingChart::DrawSeries(QPainter& painter, const Panel& panel, int channel) const
{
    const QColor color = SeriesColors[static_cast<std::size_t>(channel)];
    const ChannelBand band = bands_[static_cast<std::size_t>(channel)];
    // Drawn before the values, so that these cover the limits, and also while there is no
    // decimation yet.
    painter.setPen(QPen(LimitColor(channel), 1, Qt::DashLine));
    for (const int limit : {band.min, band.max})
        painter.drawLine(QPointF(panel.area.left(), panel.YOf(limit)), QPointF(panel.area.right(), panel.YOf(limit)));
    painter.setPen(QPen(color, 1.2));
    if (!decimation_)
        return;
    std::vector<QLineF> strokes;
    const auto& columns = decimation_->channels[static_cast<std::size_t>(channel)];
    // Half a column in seconds, to centre each stroke in its column. The range includes its last
    // second: 0 to 599 in 100 columns is 6 s per column and 3 s for the half.
    const double half
        = static_cast<double>(decimation_->to - decimation_->from + 1) / std::max(decimation_->columns, 1) / 2.0;
    // Kept across columns without values, so a stretch of empty columns is bridged unless the next
    // filled one reports a gap before it.
    std::optional<QPointF> previous;
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        const DecimatedColumn& column = columns[static_cast<std::size_t>(c)];
        if (!column.present)
            continue;
        const double x = XOf(decimation_->ColumnStart(c) + half);
        if (previous && !column.gapBefore)
            strokes.emplace_back(*previous, QPointF(x, panel.YOf(column.first)));
        // The half pixel gives a column whose minimum equals its maximum a stroke with some length
        // instead of a mere point.
        strokes.emplace_back(QPointF(x, panel.YOf(column.min)), QPointF(x, panel.YOf(column.max) - 0.5));
        previous = QPointF(x, panel.YOf(column.last));
    }
    painter.drawLines(strokes.data(), static_cast<int>(strokes.size()));
    painter.setPen(color);
}

// A dotted line at the pointer and the time and values in a box beside it,
// kept inside the plot.
void RecordingChart::DrawCrossHair(QPainter& painter) const
{
    const QRect plot = PlotArea();
    painter.setPen(QPen(QColor(80, 80, 80), 1, Qt::DotLine));
    painter.drawLine(crossHair_->x(), plot.top(), crossHair_->x(), plot.bottom());
    const QString text = CrossHairText();
    // Measured with the line breaks of the text; the added border is taken off again when the text
    // is drawn.
    const QRect box = fontMetrics().boundingRect(QRect(0, 0, 400, 400), Qt::AlignLeft, text).adjusted(-4, -3, 4, 3);
    QPoint corner = *crossHair_ + QPoint(12, 12);
    // A box that would pass the right edge moves to the pointer's left; one that would pass the
    // bottom is pushed up, but not above the plot's top.
    if (corner.x() + box.width() > plot.right())
        corner.setX(crossHair_->x() - 12 - box.width());
    if (corner.y() + box.height() > plot.bottom())
        corner.setY(std::max(plot.top(), plot.bottom() - box.height()));
    const QRect placed = box.translated(corner - box.topLeft());
    painter.fillRect(placed, QColor(255, 255, 225, 235));
    painter.setPen(Qt::black);
    painter.drawRect(placed);
    painter.drawText(placed.adjusted(4, 3, -4, -3), Qt::AlignLeft, text);
}

// The decimation's column nearest the x with a value in some visible
// series, within a few pixels; -1 when none is.
int RecordingChart::ColumnUnder(int x) const
{
    if (!decimation_)
        return -1;
    constexpr int Reach = 3;
    int best = -1;
    double bestDistance = Reach + 1;
    const double seconds = SecondsAt(x);
    const int center = decimation_->ColumnOf(static_cast<qint64>(std::llround(seconds)));
    if (center < 0)
        return -1;
    // The width of a decimation column in pixels of the current view. It differs from the width at
    // the time of decimation once the user has zoomed.
    const double columnPixels = std::max(1e-9, XOf(decimation_->ColumnStart(1)) - XOf(decimation_->ColumnStart(0)));
    // Columns to search on each side: 5 at one pixel per column, 401 at a hundredth of a pixel.
    // The cap is applied as a double, since for extremely narrow columns the quotient would not
    // fit an int.
    const int range
        = static_cast<int>(std::min(std::ceil((Reach + 1) / columnPixels) + 1, double(decimation_->columns)));
    for (int c = std::max(0, center - range); c <= std::min(decimation_->columns - 1, center + range); ++c) {
        const double half = columnPixels / 2.0;
        const double distance = std::abs(XOf(decimation_->ColumnStart(c)) + half - x);
        // Skipping equal distances lets the left one of two equally near columns win.
        if (distance >= bestDistance)
            continue;
        for (int channel = 0; channel < RecordingChannelCount; ++channel)
            if (visible_[static_cast<std::size_t>(channel)]
                && decimation_->channels[static_cast<std::size_t>(channel)][static_cast<std::size_t>(c)].present) {
                best = c;
                bestDistance = distance;
                break;
            }
    }
    return best;
}

QString RecordingChart::CrossHairText() const
{
    if (!crossHair_)
        return {};
    const int column = ColumnUnder(crossHair_->x());
    // Over a column the time shown is the column's start, not the pointer's exact time; elsewhere
    // it is the pointer's time, without values.
    const qint64 at = static_cast<qint64>(
        std::llround(column >= 0 ? decimation_->ColumnStart(column) : SecondsAt(crossHair_->x())));
    QString text = RecordingDateTime(at).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    if (column < 0)
        return text;
    for (int channel = 0; channel < RecordingChannelCount; ++channel) {
        const DecimatedColumn& cell
            = decimation_->channels[static_cast<std::size_t>(channel)][static_cast<std::size_t>(column)];
        if (!visible_[static_cast<std::size_t>(channel)] || !cell.present)
            continue;
        const QString value = cell.min == cell.max ? QString::number(cell.min)
                                                   : QStringLiteral("%1 \u2013 %2").arg(cell.min).arg(cell.max);
        // One arg call with all three texts replaces them in a single pass, so a percent sign in
        // the unit is not taken for a placeholder.
        text += QStringLiteral("\n%1: %2 %3").arg(ChannelTitle(channel), value, ChannelUnit(channel));
    }
    return text;
}

void RecordingChart::SetCrossHair(std::optional<QPoint> at)
{
    crossHair_ = at;
    update();
}

// The way for zooming, panning and selecting: limits the wanted span, keeps its middle where
// possible and moves it inside the recording. With a recording of 0 to 1000, a wish for 900 to
// 1100 keeps its span of 200 and becomes 800 to 1000.
void RecordingChart::ChangeView(double from, double to)
{
    // Not below ShortestSpan, so the bounds of the following clamp stay ordered for a very short
    // recording.
    const double fullSpan = std::max<double>(static_cast<double>(fullTo_ - fullFrom_), ShortestSpan);
    double span = std::clamp(to - from, static_cast<double>(ShortestSpan), fullSpan);
    const double middle = (from + to) / 2.0;
    from = middle - span / 2.0;
    // Panning stops at the ends of the recording.
    from = std::clamp(from, static_cast<double>(fullFrom_), std::max<double>(fullFrom_, fullTo_ - span));
    const auto newFrom = static_cast<qint64>(std::floor(from));
    // Derived from the rounded start and the span, not from the wanted end, so panning does not
    // change the length by a second here and there.
    const qint64 newTo = newFrom + static_cast<qint64>(std::llround(span));
    // Pushing on against an end of the recording neither repaints nor emits the signal again.
    if (newFrom == from_ && newTo == to_)
        return;
    SetView(newFrom, newTo);
    emit ViewChanged(from_, to_);
}

void RecordingChart::wheelEvent(QWheelEvent* event)
{
    // A usual wheel notch is 120 units; finer devices send parts of it, which the power below
    // turns into correspondingly smaller zoom steps.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0)
        return;
    const double factor = std::pow(WheelStep, notches);
    const double pivot = SecondsAt(event->position().x());
    // Scales both sides around the time under the pointer, which so keeps its place unless
    // ChangeView has to shift the view. In a view of 1000 to 1500 with the pointer at 1100, one
    // notch gives 1020 to 1420: the pointer stays at a fifth of the span.
    ChangeView(pivot - (pivot - static_cast<double>(from_)) * factor,
               pivot + (static_cast<double>(to_) - pivot) * factor);
    event->accept();
}

void RecordingChart::keyPressEvent(QKeyEvent* event)
{
    const double from = static_cast<double>(from_), to = static_cast<double>(to_);
    const double middle = (from + to) / 2.0, half = (to - from) / 2.0, shift = (to - from) * KeyPanShare;
    switch (event->key()) {
    case Qt::Key_Plus: ChangeView(middle - half * WheelStep, middle + half * WheelStep); break;
    // Divides where plus multiplies, so that one undoes the other: 500 s become 400 s and again
    // 500 s.
    case Qt::Key_Minus: ChangeView(middle - half / WheelStep, middle + half / WheelStep); break;
    case Qt::Key_Left: ChangeView(from - shift, to - shift); break;
    case Qt::Key_Right: ChangeView(from + shift, to + shift); break;
    case Qt::Key_Home: ShowAll(); break;
    // Unhandled keys go to the base class, which ignores them so that they reach the parent
    // widget.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void RecordingChart::mousePressEvent(QMouseEvent* event)
{
    // Panning may start anywhere in the widget, a selection only inside the plot.
    const bool pan = event->button() == Qt::RightButton
        || (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier));
    if (pan)
        panFrom_ = event->position().toPoint();
    else if (event->button() == Qt::LeftButton && PlotArea().contains(event->position().toPoint())) {
        bandStart_ = event->position().toPoint().x();
        bandEnd_ = *bandStart_;
    }
}

void RecordingChart::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (panFrom_) {
        // The time that was under the pointer follows it: with 500 s on 250 pixels, dragging 10
        // pixels to the right shifts the view 20 s back. Both times must be read before ChangeView
        // alters the mapping.
        const double shift = SecondsAt(panFrom_->x()) - SecondsAt(at.x());
        panFrom_ = at;
        ChangeView(static_cast<double>(from_) + shift, static_cast<double>(to_) + shift);
    }
    // The drag may leave the plot; the selection then ends at its edge.
    if (bandStart_)
        bandEnd_ = std::clamp(at.x(), PlotArea().left(), PlotArea().right());
    SetCrossHair(at);
}

void RecordingChart::mouseReleaseEvent(QMouseEvent*)
{
    panFrom_.reset();
    if (!bandStart_)
        return;
    const int left = std::min(*bandStart_, bandEnd_), right = std::max(*bandStart_, bandEnd_);
    // Reset only after both edges are copied, and before the repaint, which would otherwise still
    // show the selection.
    bandStart_.reset();
    // Up to three pixels count as a click and do not zoom.
    if (right - left > 3)
        ChangeView(SecondsAt(left), SecondsAt(right));
    // Needed also when ChangeView was not called or changed nothing, to remove the selection from
    // the screen.
    update();
}

void RecordingChart::resizeEvent(QResizeEvent* event)
{
    // The number of plot columns depends on the width alone; a new height needs only a repaint
    // with the same decimation.
    if (event->oldSize().width() != event->size().width())
        emit ColumnsChanged();
}

void RecordingChart::leaveEvent(QEvent*)
{
    SetCrossHair(std::nullopt);
}

}  // namespace rmk40
