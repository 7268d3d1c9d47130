#pragma once
// The recording drawn as a chart: one panel per unit (temperature in °C,
// humidity in %, the phases in V) over the recording's time axis, the band
// limits of the recording set-up as dashed lines, pauses as gaps. It draws
// what the decimation hands it, at most four values per pixel column.
//
// Mouse: the wheel zooms about the pointer, dragging with the left button
// selects a range to zoom to, dragging with the right button (or with
// Shift) pans; the cross-hair shows the time and the values under it.
// Keys: + and - zoom about the middle, the arrow keys pan, Home shows all.

#include "app/recording/RecordingDecimation.h"

#include <QColor>
#include <QPoint>
#include <QRectF>
#include <QWidget>

#include <array>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace rmk40 {

// A channel's band limits from the recording set-up.
struct ChannelBand {
    int min = 0;
    int max = 0;
};

class RecordingChart : public QWidget {
    Q_OBJECT

public:
    static constexpr qint64 ShortestSpan = 10;  // seconds

    explicit RecordingChart(QWidget* parent = nullptr);

    // The whole recording: the limit of panning and "alles zeigen".
    void SetFullSpan(qint64 from, qint64 to);
    void SetView(qint64 from, qint64 to);
    void ShowAll();
    qint64 ViewFrom() const { return from_; }
    qint64 ViewTo() const { return to_; }
    qint64 FullFrom() const { return fullFrom_; }
    qint64 FullTo() const { return fullTo_; }

    void SetDecimation(Decimation decimation);
    const std::optional<Decimation>& CurrentDecimation() const { return decimation_; }
    void SetBands(const std::array<ChannelBand, RecordingChannelCount>& bands);
    void SetSeriesVisible(int channel, bool visible);
    bool IsSeriesVisible(int channel) const { return visible_[static_cast<std::size_t>(channel)]; }

    // The pixel columns of the plot area: the decimation's column count.
    int PlotColumns() const;
    // Where the cross-hair stands (nothing hides it).
    void SetCrossHair(std::optional<QPoint> at);
    // Its text: the time and the values of the column under it.
    QString CrossHairText() const;

    static QString ChannelTitle(int channel);
    static QString ChannelUnit(int channel);
    // The colour of a channel's dashed band limits.
    static QColor LimitColor(int channel);

    // Where a visible channel's legend text stands: in a strip at the top of
    // its panel, above the values and limit lines; empty when not shown.
    QRect LegendRect(int channel) const;
    // The time axis' labels with where they stand, kept inside the widget.
    struct AxisLabel {
        QRectF rect;
        QString text;
    };
    std::vector<AxisLabel> TimeLabels() const;

signals:
    // The operator zoomed or panned (also "alles zeigen").
    void ViewChanged(qint64 from, qint64 to);
    // The plot area's width changed: the decimation needs other columns.
    void ColumnsChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Panel;

    QRect PlotArea() const;
    void DrawTimeAxis(QPainter& painter, const std::vector<Panel>& panels) const;
    void DrawValueAxis(QPainter& painter, const Panel& panel) const;
    std::vector<std::pair<int, QRect>> Legends(const Panel& panel) const;
    qint64 TimeStepShown() const;
    void DrawSeries(QPainter& painter, const Panel& panel, int channel) const;
    void DrawCrossHair(QPainter& painter) const;
    std::vector<Panel> Panels() const;
    double XOf(double seconds) const;
    double SecondsAt(double x) const;
    void ChangeView(double from, double to);
    int ColumnUnder(int x) const;

    qint64 fullFrom_ = 0, fullTo_ = 0;
    qint64 from_ = 0, to_ = 1;
    std::optional<Decimation> decimation_;
    std::array<ChannelBand, RecordingChannelCount> bands_ {};
    std::array<bool, RecordingChannelCount> visible_ {true, true, true, true, true};
    std::optional<QPoint> crossHair_;
    std::optional<int> bandStart_;  // rubber band anchor x
    std::optional<QPoint> panFrom_;
    int bandEnd_ = 0;
};

}  // namespace rmk40
