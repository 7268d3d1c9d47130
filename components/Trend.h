#pragma once
// TTrend: a chart of the recent history of one integer measurement, at most
// 100 slots, newest at the right, in one of five styles, with an optional
// twin series (the main window shows the alarm threshold with it).
//
// Setters store and ask for a repaint; paintEvent draws the whole chart
// afresh into an off-screen image of the outer size and copies its
// client-sized top-left part to the screen in one operation.

#include "components/TColor.h"

#include <QColor>
#include <QFrame>
#include <array>
#include <cstdint>

class QImage;
class QPainter;

class TTrend : public QFrame {
    Q_OBJECT
    Q_PROPERTY(int MinVal READ MinVal WRITE setMinVal)
    Q_PROPERTY(int MaxVal READ MaxVal WRITE setMaxVal)
    Q_PROPERTY(int Divisions READ Divisions WRITE setDivisions)
    Q_PROPERTY(TTrendOptions Options READ Options WRITE setOptions)
    Q_PROPERTY(TTrendStyle Style READ Style WRITE setStyle)
    Q_PROPERTY(QColor ColorBase READ ColorBase WRITE setColorBase)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)
    Q_PROPERTY(TBorderStyle BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)

public:
    enum TTrendStyle : std::uint8_t { tsBar, tsLine, tsScatter, ts3D, tsFilled };
    Q_ENUM(TTrendStyle)

    // Set members as bits: bit 0 toValues, bit 1 toTwin.
    enum TTrendOption : std::uint8_t { toValues = 0x1, toTwin = 0x2 };
    Q_DECLARE_FLAGS(TTrendOptions, TTrendOption)
    Q_FLAG(TTrendOptions)

    // bsSingle is the sunken two-pixel client edge of the window designs.
    enum TBorderStyle : std::uint8_t { bsNone, bsSingle };
    Q_ENUM(TBorderStyle)

    static constexpr int kSlots = 100;
    static constexpr int kMargin = 3;

    explicit TTrend(QWidget* parent = nullptr);
    ~TTrend() override;

    int MinVal() const { return minVal_; }
    void setMinVal(int value);
    int MaxVal() const { return maxVal_; }
    void setMaxVal(int value);
    int Divisions() const { return divisions_; }
    void setDivisions(int value);
    TTrendOptions Options() const { return options_; }
    void setOptions(TTrendOptions value);
    TTrendStyle Style() const { return style_; }
    void setStyle(TTrendStyle value);
    QColor ColorBase() const { return colorBase_; }
    void setColorBase(const QColor& value);
    void setColorBase(TColor value) { setColorBase(toQColor(value)); }
    void setColorBase(Qt::GlobalColor value) { setColorBase(QColor(value)); }
    // Colour of the main series (not of the background).
    QColor Color() const { return color_; }
    void setColor(const QColor& value);
    void setColor(TColor value) { setColor(toQColor(value)); }
    void setColor(Qt::GlobalColor value) { setColor(QColor(value)); }
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void setBorderStyle(TBorderStyle value);
    // Stored, never shown.
    QString Caption() const { return caption_; }
    void setCaption(const QString& value) { caption_ = value; }

    void AddValue(int value);
    // A slot of the main series without a value (nothing was measured): it is
    // drawn as a gap.
    void AddGap();
    void AddTwinValue(int value);
    void Clear();
    void ClearTwin();

    // Each RGB channel moved by amount and held in 0..255; the top byte of
    // the colour is dropped.
    static TColor ShiftColor(TColor color, int amount);

    // The setters under their capitalised names as well.
    void SetMinVal(int v) { setMinVal(v); }
    void SetMaxVal(int v) { setMaxVal(v); }
    void SetDivisions(int v) { setDivisions(v); }
    void SetOptions(TTrendOptions v) { setOptions(v); }
    void SetStyle(TTrendStyle v) { setStyle(v); }
    void SetColorBase(const QColor& v) { setColorBase(v); }
    void SetColorBase(TColor v) { setColorBase(v); }
    void SetColor(const QColor& v) { setColor(v); }
    void SetColor(TColor v) { setColor(v); }
    void SetBorderStyle(TBorderStyle v) { setBorderStyle(v); }
    using QFrame::setStyle;  // the widget style (QStyle*) stays reachable

    const std::array<int, kSlots>& Values() const { return values_; }
    const std::array<int, kSlots>& TwinValues() const { return twinValues_; }
    // Slot i of the main series is a gap (its value reads MinVal).
    bool IsGap(int slot) const { return slot >= 0 && slot < kSlots && gaps_[std::size_t(slot)]; }
    bool NewestIsGap() const { return IsGap(divisions_ - 1); }
    int DepthX() const { return depthX_; }
    int DepthY() const { return depthY_; }

    // The chart as paint draws it before the copy: the whole W x H surface.
    QImage RenderSurface() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void pushInto(std::array<int, kSlots>& series, int value);
    void pushValue(int value, bool gap);
    int clampToRange(int value) const;
    void changed();
    void drawBars(QPainter& p, int w, int h, double step) const;
    void drawLines(QPainter& p, int w, int h, double step) const;
    void drawScatter(QPainter& p, int w, int h, double step) const;
    void draw3D(QPainter& p, int w, int h) const;
    void drawFilled(QPainter& p, int w, int h, double step) const;
    int lift(int value, int scale) const;

    std::array<int, kSlots> values_ {};
    std::array<int, kSlots> twinValues_ {};
    std::array<bool, kSlots> gaps_ {};
    int divisions_ = kSlots;
    int minVal_ = 0;
    int maxVal_ = 100;
    TTrendStyle style_ = tsBar;
    TTrendOptions options_ {};
    QColor colorBase_;
    QColor color_;
    TBorderStyle borderStyle_ = bsNone;
    QString caption_;
    int depthY_ = 10;
    int depthX_ = 10;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TTrend::TTrendOptions)
