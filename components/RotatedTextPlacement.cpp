/*
 * Turns an angle and the unturned text size into an origin shift and a bounding box in whole
 * pixels; nothing is stored or drawn. Normalise the angle to 0..360 first, because the placement
 * picks its formula by quadrant; the resulting box width then feeds the alignment offset.
 */
#include "components/RotatedTextPlacement.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace rmk40components {

namespace {

constexpr int kFullTurn = 360;

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// Truncation toward zero of a pixel distance.
int T(double x)
{
    return static_cast<int>(std::trunc(x));
}

}  // namespace

int normaliseEscapement(int degrees)
{
    if (degrees < 0) {
        const int r = degrees % kFullTurn;  // -359..0
        return r < 0 ? r + kFullTurn : 0;
    }
    // A full turn stays 360 instead of becoming 0: 720 gives 719 % 360 + 1 = 360, and 450 gives
    // 90.
    if (degrees > kFullTurn)
        return (degrees - 1) % kFullTurn + 1;  // 1..360
    return degrees;
}

RotatedPlacement placeRotatedText(int textWidth, int textHeight, int angle)
{
    const double s = std::sin(radians(angle));
    const double c = std::cos(radians(angle));
    const double wt = textWidth;
    const double ht = textHeight;
    RotatedPlacement place;
    // At 90 degrees a 100 x 20 text gets dy = 100 and a box of 20 x 100, so it starts at the
    // bottom left and runs upward.
    if (angle <= 90) {
        place.dy = T(s * wt);
    } else if (angle <= 180) {
        place.dx = T(-c * wt);
        place.dy = T(s * wt + std::cos(radians(180 - angle)) * ht);
    } else if (angle <= 270) {
        place.dx = T(-c * wt + std::sin(radians(angle - 180)) * ht);
        place.dy = T(std::sin(radians(270 - angle)) * ht);
    } else {
        place.dx = T(std::sin(radians(360 - angle)) * ht);
    }
    // Each product is truncated before its absolute value is taken.
    place.boxWidth = std::abs(T(c * wt)) + std::abs(T(s * ht));
    place.boxHeight = std::abs(T(s * wt)) + std::abs(T(c * ht));
    return place;
}

int alignedBoxOffset(Qt::Alignment alignment, int labelWidth, int boxWidth)
{
    if (alignment & Qt::AlignHCenter)
        return (labelWidth - boxWidth) / 2;  // truncates toward zero
    if (alignment & Qt::AlignRight)
        return labelWidth - boxWidth;
    return 0;
}

}  // namespace rmk40components
