/*
 * Holds the integer arithmetic and the two shape routines that canvas drawing builds on. The
 * arithmetic limits its results to the range of int.
 */
#include "components/CanvasRules.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <limits>

namespace rmk40components {

int roundHalfEven(double x)
{
    // nearbyint follows the default rounding mode, which rounds halves to even.
    const double r = std::nearbyint(x);
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    // Written as a negation so that NaN, which fails every comparison, also returns here and never
    // reaches the cast.
    if (!(r >= lo))
        return std::numeric_limits<int>::min();
    if (r > hi)
        return std::numeric_limits<int>::max();
    return static_cast<int>(r);
}

int truncDiv(long long a, long long b)
{
    if (b == 0)
        return 0;
    const long long q = a / b;  // C++ division truncates toward zero
    return static_cast<int>(std::clamp<long long>(q, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void fillExcludingEdges(QPainter& p, int x1, int y1, int x2, int y2, const QColor& pen, const QColor& brush)
{
    const int left = std::min(x1, x2);
    const int right = std::max(x1, x2);
    const int top = std::min(y1, y2);
    const int bottom = std::max(y1, y2);
    if (right <= left || bottom <= top)
        return;
    const QRect outer(left, top, right - left, bottom - top);
    p.fillRect(outer, pen);
    // From (2, 3) to (6, 5) the outer rectangle is 4 by 2 pixels. One pixel off each side leaves 2
    // by 0, so only the pen colour shows.
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    if (inner.isValid())
        p.fillRect(inner, brush);
}

void drawOutlinedPolygon(QPainter& p, const QPolygon& points, const QColor& pen, const QColor& brush)
{
    // Pen and brush stay set on the painter after the call, unlike with fillExcludingEdges.
    p.setPen(QPen(pen, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(brush);
    p.drawPolygon(points);
}

}  // namespace rmk40components
