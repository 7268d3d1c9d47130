/*
 * Draws a label's text at any angle, with an optional raised or recessed look, and can fit the
 * label to its text. At angle 0 Qt lays the text out; at other angles the text is one line placed
 * by placeRotatedText. Measuring and drawing share that placement, so the automatic size matches
 * what is painted. Property setters queue the resizing, while a new caption is applied at once.
 */
#include "components/JLLabel.h"

#include "components/ComponentsAccessibility.h"
#include "components/ComponentsInit.h"
#include "components/RotatedTextPlacement.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

using rmk40components::alignedBoxOffset;
using rmk40components::normaliseEscapement;
using rmk40components::placeRotatedText;

namespace {
// High enough that only the width limits wrapped text while it is measured.
constexpr int kUnboundedHeight = 1 << 16;
}  // namespace

TRotateLabel::TRotateLabel(QWidget* parent) : QLabel(parent)
{
    rmk40components::ensureInitialised();
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont f = font();
    f.setFamily(QStringLiteral("Arial"));
    setFont(f);
}

void TRotateLabel::setEscapement(int value)
{
    if (value == escapement_)
        return;
    escapement_ = normaliseEscapement(value);
    scheduleAutoSize();
    updateGeometry();
    update();
}

void TRotateLabel::setTextStyle(TTextStyle value)
{
    if (value == textStyle_)
        return;
    textStyle_ = value;
    update();
}

void TRotateLabel::setAutoSize(bool value)
{
    autoSize_ = value;
    scheduleAutoSize();
    update();
}

void TRotateLabel::setTransparent(bool value)
{
    transparent_ = value;
    update();
}

void TRotateLabel::setShowAccelChar(bool value)
{
    showAccelChar_ = value;
    update();
}

QColor TRotateLabel::Color() const
{
    // An invalid colour means none was set, so setColor(QColor()) goes back to the palette.
    return color_.isValid() ? color_ : palette().color(backgroundRole());
}

void TRotateLabel::setColor(const QColor& value)
{
    color_ = value;
    update();
}

void TRotateLabel::setCaption(const QString& value)
{
    setText(value);
    captionChanged();
}

void TRotateLabel::captionChanged()
{
    // Recorded so that the next paintEvent sees no difference and does not announce the same
    // caption again.
    shownCaption_ = text();
    applyAutoSize();
    rmk40components::notifyNameChanged(this);
}

int TRotateLabel::drawingFlags() const
{
    int flags = Qt::TextExpandTabs;
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    // Keeps only the position bits of the alignment; other bits would mix with the text flags.
    flags |= int(alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask));
    // With this flag "&x" is drawn as an underlined x; without it the "&" itself appears.
    if (showAccelChar_)
        flags |= Qt::TextShowMnemonic;
    return flags;
}

QSize TRotateLabel::TextBoxSize() const
{
    const QFontMetrics fm(font());
    if (escapement_ == 0) {
        if (wordWrap()) {
            // Wrapped text is measured at the label's present width, so the height follows from
            // the width.
            return fm.boundingRect(QRect(0, 0, width(), kUnboundedHeight), drawingFlags(), text()).size();
        }
        return fm.size(drawingFlags(), text());
    }
    const auto place = placeRotatedText(fm.horizontalAdvance(text()), fm.height(), escapement_);
    return {place.boxWidth, place.boxHeight};
}

QSize TRotateLabel::sizeHint() const
{
    return TextBoxSize();
}

QSize TRotateLabel::minimumSizeHint() const
{
    return TextBoxSize();
}

void TRotateLabel::applyAutoSize()
{
    // The size is compared first, so a label that already fits is not resized.
    if (autoSize_ && size() != TextBoxSize())
        resize(TextBoxSize());
}

void TRotateLabel::scheduleAutoSize()
{
    // Deferred, so that a window design that sets angle, font, auto-size and
    // caption one after the other is sized once from its final state.
    if (autoSizePending_)
        return;
    // Further requests before the queued call runs are covered by it.
    autoSizePending_ = true;
    // With the label as context object, Qt drops the queued call if the label is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before resizing, so a request raised by the resize itself is queued again
            // and not lost.
            autoSizePending_ = false;
            applyAutoSize();
        },
        Qt::QueuedConnection);
}

// Moves the rectangle's corner to the point the text turns about. With auto-size the label takes
// the size of the rotated box, so no room is left to align in; otherwise the box is shifted
// sideways by the alignment.
void TRotateLabel::PlaceRotatedText(QRect& rect, int angle, const QString& text)
{
    const QFontMetrics fm(font());
    const auto place = placeRotatedText(fm.horizontalAdvance(text), fm.height(), angle);
    rect.moveTopLeft(rect.topLeft() + QPoint(place.dx, place.dy));
    if (autoSize_) {
        if (size() != QSize(place.boxWidth, place.boxHeight))
            resize(place.boxWidth, place.boxHeight);
        return;
    }
    // The vertical position is always taken from the top.
    rect.translate(alignedBoxOffset(alignment(), width(), place.boxWidth), 0);
}

// Takes the rectangle by value, because PlaceRotatedText moves it and the caller may draw the same
// text up to three times from one rectangle.
void TRotateLabel::DrawRotatedText(QPainter& p, QRect rect, const QString& text, int angle)
{
    PlaceRotatedText(rect, angle, text);
    const QFontMetrics fm(p.font());
    // Without save and restore, the next pass would start from an already turned painter.
    p.save();
    p.translate(rect.topLeft());
    p.rotate(-angle);  // counter-clockwise on the screen
    // drawText expects the baseline, so going down by the ascent puts the top of the line at the
    // origin.
    p.drawText(QPoint(0, fm.ascent()), text);
    p.restore();
}

// The flags count only at angle 0. Rotated text ignores wrapping and accelerator marks, so an "&"
// is drawn as it stands.
void TRotateLabel::drawTextOver(QPainter& p, const QRect& rect, int flags, const QString& text)
{
    if (escapement_ == 0)
        p.drawText(rect, flags, text);
    else
        DrawRotatedText(p, rect, text, escapement_);
}

void TRotateLabel::DrawLabelText(QPainter& p, const QRect& rect, int flags)
{
    const QString caption = text();
    if (caption.isEmpty())
        return;
    p.setFont(font());
    // Both offset copies go first and the text itself last, on top. Raised text has its light edge
    // at the upper left and its dark edge at the lower right; recessed text swaps them.
    if (textStyle_ == tsRaised || textStyle_ == tsRecessed) {
        const QColor shadow = palette().color(QPalette::Dark);
        const QColor highlight = palette().color(QPalette::Light);
        const bool raised = textStyle_ == tsRaised;
        p.setPen(raised ? shadow : highlight);
        drawTextOver(p, rect.translated(1, 1), flags, caption);
        p.setPen(raised ? highlight : shadow);
        drawTextOver(p, rect.translated(-1, -1), flags, caption);
    }
    p.setPen(isEnabled() ? palette().color(QPalette::WindowText)
                         : palette().color(QPalette::Disabled, QPalette::WindowText));
    drawTextOver(p, rect, flags, caption);
}

void TRotateLabel::paintEvent(QPaintEvent* /*event*/)
{
    // A caption set through the plain label's setter is noticed here.
    if (text() != shownCaption_)
        captionChanged();
    QPainter p(this);
    // When transparent, nothing is filled and what lies behind the label stays visible.
    if (!transparent_)
        p.fillRect(rect(), Color());
    DrawLabelText(p, contentsRect(), drawingFlags());
}

void TRotateLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // A new font changes the measured text, so the size has to be worked out again.
    if (event->type() == QEvent::FontChange)
        scheduleAutoSize();
}
