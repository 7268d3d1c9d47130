#pragma once
// The program's own pictures, drawn with the painter so that they stay crisp
// and need no binary files: the cabinet picture at the top right of the main
// window, the window icon and the glyph of the "&Beenden" button.

#include <QIcon>
#include <QPixmap>

namespace rmk40::BoardArt {

// 369 x 97: a row of equipment cabinets with the monitoring unit.
QPixmap CabinetPicture();
// A cabinet front with its status lamp, square of the given side.
QPixmap DeviceIcon(int side);
QIcon WindowIcon();
// An exit door with an arrow, 16 x 16.
QIcon ExitGlyph();

}  // namespace rmk40::BoardArt
