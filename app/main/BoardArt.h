#pragma once
// The program's own pictures, drawn with the painter so that they stay crisp
// and need no binary files: the cabinet picture at the top right of the main
// window, the window icon and the glyph of the "&Beenden" button.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>

#include <vector>

namespace rmk40::BoardArt {

// A text the cabinet picture writes: drawn into its room with the flags.
struct PictureText {
    QString text;
    QFont font;
    QColor colour;
    QRectF room;
    int flags = 0;
};

// Where the cabinet picture writes and where it puts its lamps, so that the
// writing can be kept clear of them.
struct PictureLayout {
    std::vector<PictureText> texts;
    std::vector<QRectF> lamps;
};

PictureLayout CabinetPictureLayout();
// 369 x 97: a row of equipment cabinets with the monitoring unit.
QPixmap CabinetPicture();
// A cabinet front with its status lamp, square of the given side.
QPixmap DeviceIcon(int side);
QIcon WindowIcon();
// An exit door with an arrow, 16 x 16.
QIcon ExitGlyph();

}  // namespace rmk40::BoardArt
