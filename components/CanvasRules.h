#pragma once
// Drawing rules the display components share: the rounding and division of
// their coordinate arithmetic and a rectangle that excludes its right and
// bottom edges. All shapes are drawn with one-pixel solid pens, aliased.

#include <QColor>
#include <QPolygon>

class QPainter;

namespace rmk40components {

// Nearest integer, an exact half to the even neighbour (2.5 -> 2, 3.5 -> 4).
int roundHalfEven(double x);

// Integer division truncating toward zero (-8850 div 100 = -88); a zero
// divisor gives 0 instead of a fault.
int truncDiv(long long a, long long b);

// Rectangle (x1, y1)-(x2, y2) in either corner order: the outline is the
// outermost ring of pixels of [left, right) x [top, bottom) in the pen
// colour, the inside is filled with the brush colour. Empty spans draw
// nothing.
void fillExcludingEdges(QPainter& p, int x1, int y1, int x2, int y2, const QColor& pen, const QColor& brush);

// Polygon filled with the brush colour and outlined with the pen colour
// through the points in their order.
void drawOutlinedPolygon(QPainter& p, const QPolygon& points, const QColor& pen, const QColor& brush);

}  // namespace rmk40components
