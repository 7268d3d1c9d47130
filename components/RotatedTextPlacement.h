#pragma once
// Arithmetic of the rotated label: angle normalisation, the origin of a
// turned text inside its box, the box size, and the horizontal alignment
// of the box in the label.

#include <Qt>

namespace rmk40components {

struct RotatedPlacement {
    int dx = 0;         // origin shift right from the box's top-left corner
    int dy = 0;         // origin shift down from the box's top-left corner
    int boxWidth = 0;   // width of the box around the turned text
    int boxHeight = 0;  // height of the box around the turned text
};

// Negative angles give 0..359, angles above 360 give 1..360, 0..360 stay.
int normaliseEscapement(int degrees);

// Placement of a text textWidth x textHeight pixels (unturned) turned by
// angle degrees counter-clockwise, with the origin chosen by quadrant so
// that the whole turned text lies inside the box.
RotatedPlacement placeRotatedText(int textWidth, int textHeight, int angle);

// How far right of the label's left edge the box starts for a horizontal
// alignment: left 0, centred (labelWidth - boxWidth) div 2, right
// labelWidth - boxWidth.
int alignedBoxOffset(Qt::Alignment alignment, int labelWidth, int boxWidth);

}  // namespace rmk40components
