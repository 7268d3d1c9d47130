/*
 * Shows a text in a label, shrinking the font pixel by pixel until it fits. The label's first font
 * is kept as a property on the label, so each call starts from the full size.
 */
#include "app/platform/FittedCaption.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVariant>

namespace rmk40 {

namespace {

// The font the label had before its first name: a shorter name later gets it
// back.
constexpr const char* kDesignFont = "rmk40DesignFont";

QFont DesignFont(QLabel& label)
{
    const QVariant stored = label.property(kDesignFont);
    if (stored.isValid())
        return stored.value<QFont>();
    label.setProperty(kDesignFont, label.font());
    return label.font();
}

bool Fits(const QFont& font, const QLabel& label, const QString& text)
{
    const QRect room = label.contentsRect();
    const int flags = int(label.alignment()) | (label.wordWrap() ? int(Qt::TextWordWrap) : 0);
    // The height of 100000 leaves wrapping limited by the width alone; the real height is compared
    // afterwards.
    const QRect needed = QFontMetrics(font).boundingRect(QRect(0, 0, room.width(), 100000), flags, text);
    return needed.width() <= room.width() && needed.height() <= room.height();
}

}  // namespace

void ShowFitted(QLabel& label, const QString& text)
{
    QFont font = DesignFont(label);
    // QFontInfo gives pixels even for a font set in points.
    for (int pixels = QFontInfo(font).pixelSize(); pixels > kSmallestCaptionPixels && !Fits(font, label, text);
         --pixels)
        font.setPixelSize(pixels - 1);
    label.setFont(font);
    label.setText(text);
}

}  // namespace rmk40
