/*
 * Paints the program's pictures at run time: the wide cabinet scene, the device icon in several
 * sizes and the exit glyph. Scene and icon share DrawCabinet and DrawLamp. The monitor plate, its
 * lamps and the room for its name are all derived from one cabinet rectangle, and
 * CabinetPictureLayout uses the same helpers as the painting, so the layout it returns matches the
 * picture. Pixmaps need a running QGuiApplication, so these functions must not be called before it
 * exists.
 */
#include "app/main/BoardArt.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace rmk40::BoardArt {

namespace {

const QColor kSteel(0x5a, 0x64, 0x6e);
const QColor kSteelLight(0xc8, 0xcf, 0xd6);
const QColor kPanel(0x23, 0x2a, 0x31);
const QColor kLampGreen(0x2e, 0xd1, 0x4b);
const QColor kLampRed(0xe5, 0x2b, 0x2b);
const QColor kLampAmber(0xf2, 0xb1, 0x22);

// Leaves its own pen and brush set on the painter, so a caller must set them again before drawing
// on.
void DrawLamp(QPainter& p, QPointF centre, double radius, const QColor& colour)
{
    // The bright centre sits a third of the radius up and to the left. The farthest rim point is
    // then about 1.47 radii away, so the darkest colour, at 1.4, is reached just at the lower
    // right rim.
    QRadialGradient glow(centre - QPointF(radius / 3, radius / 3), radius * 1.4);
    glow.setColorAt(0, colour.lighter(170));
    glow.setColorAt(0.6, colour);
    glow.setColorAt(1, colour.darker(160));
    p.setPen(QPen(Qt::black, 0.8));
    p.setBrush(glow);
    p.drawEllipse(centre, radius, radius);
}

constexpr double kUnitLampRadius = 2.6;
// Spans x 212 to 270 and y 6 to 88. Painting and layout both start from it, but the sensor lines
// in CabinetPicture end at fixed points and must be moved by hand along with it.
const QRectF kMonitorCabinet(212, 6, 58, 82);

QRectF CabinetDoor(const QRectF& cabinet)
{
    // For kMonitorCabinet the door runs from (217, 12) to (265, 80), and the plate in MonitorUnit
    // from (220, 32) to (262, 48).
    return cabinet.adjusted(5, 6, -5, -8);
}

// The monitoring unit in its cabinet: a plate with the name and two lamps.
QRectF MonitorUnit(const QRectF& cabinet)
{
    const QRectF door = CabinetDoor(cabinet);
    return QRectF(door.left() + 3, door.top() + 20, door.width() - 6, 16);
}

// The lamps stand one above the other at the plate's right end, which
// leaves the name the rest of the plate.
QPointF UnitLampCentre(const QRectF& cabinet, int lamp)
{
    const QRectF unit = MonitorUnit(cabinet);
    // On that plate the lamps stand at x 256, y 36.5 and 43.5. With a radius of 2.6 this leaves
    // 1.8 between them.
    return QPointF(unit.right() - 6, unit.center().y() + (lamp == 0 ? -3.5 : 3.5));
}

QRectF UnitNameRoom(const QRectF& cabinet)
{
    // The right margin is the lamp's distance from the plate's end, its radius and a gap of 2: the
    // name's room ends at 251.4 and the lamps begin at 253.4.
    return MonitorUnit(cabinet).adjusted(3, 0, -(6 + kUnitLampRadius + 2), 0);
}

QFont PictureFont(int pixelSize, bool bold, bool italic = false)
{
    // Sized in pixels, not points, so the text keeps fitting its fixed room whatever the screen's
    // resolution.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// One cabinet: frame, perforated door, a few units behind it.
void DrawCabinet(QPainter& p, const QRectF& r, bool withMonitor)
{
    QLinearGradient body(r.topLeft(), r.topRight());
    body.setColorAt(0, kSteel.darker(130));
    body.setColorAt(0.5, kSteel);
    body.setColorAt(1, kSteel.darker(140));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(body);
    p.drawRoundedRect(r, 2, 2);

    const QRectF door = CabinetDoor(r);
    p.setBrush(kPanel);
    p.drawRect(door);
    p.setPen(Qt::NoPen);
    // Rows 5 high with gaps of 4. A door from 12 to 80 gets seven of them, at 18, 27 and so on to
    // 72; the lower bound keeps a row from starting in the last 4 units.
    for (double y = door.top() + 6; y < door.bottom() - 4; y += 9) {
        p.setBrush(QColor(0x3a, 0x44, 0x4e));
        p.drawRect(QRectF(door.left() + 4, y, door.width() - 8, 5));
        p.setBrush(kLampGreen.darker(120));
        p.drawEllipse(QPointF(door.right() - 7, y + 2.5), 1.3, 1.3);
    }
    // Drawn after the rows so that the plate covers those behind it.
    if (withMonitor) {
        p.setBrush(kSteelLight);
        p.setPen(QPen(Qt::black, 0.8));
        p.drawRect(MonitorUnit(r));
        const QColor lamps[] = {kLampGreen, kLampAmber};
        for (int i = 0; i < 2; ++i)
            DrawLamp(p, UnitLampCentre(r, i), kUnitLampRadius, lamps[i]);
    }
    // Handle and feet.
    p.setPen(Qt::NoPen);
    p.setBrush(kSteelLight);
    p.drawRoundedRect(QRectF(r.right() - 9, r.center().y() - 8, 3, 16), 1, 1);
    p.setBrush(Qt::black);
    p.drawRect(QRectF(r.left() + 3, r.bottom() - 3, 6, 3));
    p.drawRect(QRectF(r.right() - 9, r.bottom() - 3, 6, 3));
}

void DrawSensorLine(QPainter& p, QPointF from, QPointF to)
{
    QPen pen(QColor(0x1b, 0x2a, 0x6b), 1.2, Qt::DashLine);
    p.setPen(pen);
    p.drawLine(from, to);
}

}  // namespace

// Paints nothing: it gives the texts with their fonts and rooms, and the squares around the two
// lamps, in the picture's own pixels.
PictureLayout CabinetPictureLayout()
{
    const QColor ink(0x1b, 0x2a, 0x6b);
    const int wrapped = Qt::AlignLeft | Qt::TextWordWrap;
    PictureLayout layout;
    layout.texts = {
        {QCoreApplication::translate("BoardArt", "Schrank-\nüberwachung"), PictureFont(13, true, true), ink,
         QRectF(6, 8, 92, 40), wrapped},
        {QCoreApplication::translate("BoardArt", "Temperatur\nFeuchte · Netz\nUSV · Kontakte"), PictureFont(10, false),
         QColor(0x44, 0x4e, 0x58), QRectF(6, 52, 92, 40), wrapped},
        {QStringLiteral("RMK40"), PictureFont(7, true), ink, UnitNameRoom(kMonitorCabinet),
         Qt::AlignVCenter | Qt::AlignLeft},
    };
    for (int lamp = 0; lamp < 2; ++lamp) {
        const QPointF centre = UnitLampCentre(kMonitorCabinet, lamp);
        // The square around the lamp's disc, 5.2 wide; the first begins at (253.4, 33.9). The
        // outer 0.4 of the black outline lies outside it.
        layout.lamps.emplace_back(centre.x() - kUnitLampRadius, centre.y() - kUnitLampRadius, 2 * kUnitLampRadius,
                                  2 * kUnitLampRadius);
    }
    return layout;
}

QPixmap CabinetPicture()
{
    QPixmap picture(369, 97);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, 97);
    sky.setColorAt(0, QColor(0xe9, 0xef, 0xf5));
    sky.setColorAt(1, QColor(0xc3, 0xcd, 0xd8));
    // A new pixmap has undefined content, so the background must cover all of it before anything
    // else is drawn.
    p.fillRect(picture.rect(), sky);
    p.setPen(QColor(0x9a, 0xa6, 0xb2));
    // The floor line, at the height where the cabinets end (6 + 82 = 88).
    p.drawLine(0, 88, 369, 88);

    DrawCabinet(p, QRectF(150, 6, 58, 82), false);
    DrawCabinet(p, kMonitorCabinet, true);
    DrawCabinet(p, QRectF(274, 6, 58, 82), false);

    // Sensors wired to the unit: thermometer, droplet, mains plug.
    DrawSensorLine(p, QPointF(120, 26), QPointF(220, 40));
    // The lines end on the plate's left edge, x 220. They come after the cabinets, or the left one
    // would hide their middle part.
    DrawSensorLine(p, QPointF(120, 52), QPointF(220, 44));
    DrawSensorLine(p, QPointF(120, 76), QPointF(220, 48));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(104, 10, 6, 20), 3, 3);
    p.setBrush(kLampRed);
    // Drawn over the tube's lower end, which joins the two into one thermometer.
    p.drawEllipse(QPointF(107, 31), 5, 5);
    QPainterPath drop;
    drop.moveTo(107, 42);
    // Two curves mirrored about x 107, down the left side and back up the right. Control points 7
    // away make the drop bulge 5.25 to each side.
    drop.cubicTo(100, 52, 100, 60, 107, 60);
    drop.cubicTo(114, 60, 114, 52, 107, 42);
    p.setBrush(QColor(0x3b, 0x7d, 0xd8));
    p.drawPath(drop);
    p.setBrush(kLampAmber);
    QPainterPath bolt;
    bolt.moveTo(110, 66);
    bolt.lineTo(102, 78);
    bolt.lineTo(107, 78);
    bolt.lineTo(104, 88);
    bolt.lineTo(113, 74);
    bolt.lineTo(108, 74);
    bolt.closeSubpath();
    p.drawPath(bolt);

    // The texts come last, because the name would otherwise vanish under the plate.
    for (const PictureText& text : CabinetPictureLayout().texts) {
        p.setFont(text.font);
        p.setPen(text.colour);
        p.drawText(text.room, text.flags, text.text);
    }
    return picture;
}

QPixmap DeviceIcon(int side)
{
    QPixmap icon(side, side);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    // All that follows is in units of a 32 by 32 square: side 16 halves shapes and pen widths,
    // side 64 doubles them.
    p.scale(side / 32.0, side / 32.0);
    // No monitor plate here: MonitorUnit would put it at y 27, below this small door, which ends
    // at 23. The door has room for one row, at 13, and the lamp above it ends at 12.2.
    DrawCabinet(p, QRectF(5, 1, 22, 30), false);
    DrawLamp(p, QPointF(16, 9), 3.2, kLampGreen);
    return icon;
}

QIcon WindowIcon()
{
    QIcon icon;
    // Each size is painted afresh instead of scaled from one bitmap, so edges stay sharp.
    for (int side : {16, 24, 32, 48, 64})
        icon.addPixmap(DeviceIcon(side));
    return icon;
}

QIcon ExitGlyph()
{
    QPixmap glyph(16, 16);
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x55, 0x3a, 0x1e), 1));
    p.setBrush(QColor(0xb9, 0x85, 0x4d));
    // The half coordinates let the pen of width 1 cover whole pixels, which keeps the door's
    // outline crisp.
    p.drawRect(QRectF(2.5, 1.5, 7, 13));
    p.setBrush(QColor(0xf2, 0xd2, 0x4b));
    p.drawEllipse(QPointF(8, 8.5), 0.9, 0.9);
    p.setPen(QPen(kLampRed.darker(120), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The shaft and both head strokes meet at (14.5, 8). With a pen of width 2 the round tip
    // reaches 15.5, still inside the 16 pixels.
    p.drawLine(QPointF(9.5, 8), QPointF(14.5, 8));
    p.drawLine(QPointF(12.5, 5.5), QPointF(14.5, 8));
    p.drawLine(QPointF(12.5, 10.5), QPointF(14.5, 8));
    return QIcon(glyph);
}

}  // namespace rmk40::BoardArt
