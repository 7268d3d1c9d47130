// Every text of every window has the room it needs in the design's font: no
// label, button, check box or header cuts its text, no sibling above or below
// it touches it, no frame or window edge cuts it, and the longest names the
// device may send fit too. Both modes, as the operator sees them.

#include "MainWindowHarness.h"
#include "tests/support/AccessibleTree.h"

#include "app/main/BoardArt.h"
#include "app/recording/MessT.h"
#include "app/recording/RecordingFile.h"
#include "app/setup/AlAkt.h"
#include "components/JLLabel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHeaderView>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTableView>

#include <vector>

namespace rmk40::test {
namespace {

// Background a text keeps around it to anything else drawn, and to a window's
// edge: a text that touches a neighbour or the edge reads as one with it.
constexpr int kClearance = 2;
constexpr int kWindowMargin = 4;

// The longest name a device takes (what the names dialog can write).
constexpr int kLongestName = 46;

QString Where(const QWidget& window, const QWidget& w)
{
    return window.objectName() + QLatin1Char('/') + w.objectName();
}

int TextFlags(const QLabel& label)
{
    return int(label.alignment()) | (label.wordWrap() ? int(Qt::TextWordWrap) : 0);
}

// Where a label's characters are inked, in its parent: one pixel row of
// line spacing shared with a neighbour covers nothing.
QRect LabelInkRect(const QLabel& label)
{
    QRect room = label.contentsRect();
    const int indent = label.indent() > 0 ? label.indent() : 0;
    const Qt::Alignment align = label.alignment();
    if (align & Qt::AlignRight)
        room.setRight(room.right() - indent);
    else if (align & Qt::AlignLeft)
        room.setLeft(room.left() + indent);
    const QFontMetrics fm(label.font());
    QRect box = fm.boundingRect(room, TextFlags(label), label.text());
    if (!label.text().contains(QLatin1Char('\n')) && !label.wordWrap()) {
        const QRect ink = fm.tightBoundingRect(label.text());
        box = QRect(box.left() + ink.left(), box.top() + fm.ascent() + ink.top(), ink.width(), ink.height());
    }
    return box.translated(label.pos());
}

void CheckLabel(const QWidget& window, const QLabel& label, QStringList& misfits)
{
    if (label.text().isEmpty() || qobject_cast<const TRotateLabel*>(&label))
        return;  // pictures; a rotated label sizes itself
    const QFontMetrics fm(label.font());
    QRect room = label.contentsRect();
    if (label.indent() > 0)
        room.setWidth(room.width() - label.indent());
    const QRect needed = fm.boundingRect(QRect(0, 0, label.wordWrap() ? room.width() : 100000, 100000),
                                         TextFlags(label), label.text());
    if (needed.width() > room.width() || needed.height() > room.height())
        misfits << QStringLiteral("%1: \"%2\" needs %3x%4, has %5x%6")
                       .arg(Where(window, label), label.text())
                       .arg(needed.width())
                       .arg(needed.height())
                       .arg(room.width())
                       .arg(room.height());
}

void CheckButton(const QWidget& window, const QAbstractButton& button, QStringList& misfits)
{
    const QString text = WithoutMnemonic(button.text());
    if (text.isEmpty())
        return;
    const QStyle& style = *button.style();
    int needed = QFontMetrics(button.font()).horizontalAdvance(text);
    if (qobject_cast<const QCheckBox*>(&button) || qobject_cast<const QRadioButton*>(&button)) {
        needed += style.pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &button)
            + style.pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, &button);
    } else {
        needed += 2 * style.pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button);
        if (!button.icon().isNull())
            needed += button.iconSize().width() + 4;
    }
    if (needed > button.width())
        misfits << QStringLiteral("%1: \"%2\" needs %3, has %4")
                       .arg(Where(window, button), text)
                       .arg(needed)
                       .arg(button.width());
}

void CheckHeader(const QWidget& window, const QTableView& table, QStringList& misfits)
{
    const QHeaderView& header = *table.horizontalHeader();
    if (!header.isVisibleTo(&window) || !table.model())
        return;
    const QFontMetrics fm(header.font());
    const int margins = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int section = 0; section < header.count(); ++section) {
        const QString text = table.model()->headerData(section, Qt::Horizontal).toString();
        const QRect needed = fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft, text);
        if (needed.width() + margins > header.sectionSize(section) || needed.height() > header.height())
            misfits << QStringLiteral("%1: header \"%2\" needs %3x%4, has %5x%6")
                           .arg(Where(window, table), text)
                           .arg(needed.width() + margins)
                           .arg(needed.height())
                           .arg(header.sectionSize(section))
                           .arg(header.height());
    }
}

bool ShowsText(const QWidget& w)
{
    if (const auto* label = qobject_cast<const QLabel*>(&w))
        return !label->text().isEmpty() && !qobject_cast<const TRotateLabel*>(label);
    const auto* button = qobject_cast<const QAbstractButton*>(&w);
    return button && !button->text().isEmpty();
}

// Where a widget draws in its parent: a caption only where its characters
// are, anything else over its whole area.
QRect DrawnRect(const QWidget& w)
{
    const auto* label = qobject_cast<const QLabel*>(&w);
    if (label && label->pixmap().isNull() && !qobject_cast<const TRotateLabel*>(label))
        return label->text().isEmpty() ? QRect() : LabelInkRect(*label);
    return w.geometry();
}

// A text and the room around it that nothing else may draw into.
QRect GuardedRect(const QWidget& w)
{
    if (const auto* label = qobject_cast<const QLabel*>(&w))
        return LabelInkRect(*label).adjusted(-kClearance, -kClearance, kClearance, kClearance);
    return w.geometry();
}

// A sibling, stacked above or below, that draws where the text is.
void CheckOverlaps(const QWidget& window, const QWidget& w, QStringList& misfits)
{
    if (!ShowsText(w) || !w.parentWidget())
        return;
    const QRect guarded = GuardedRect(w);
    for (const QObject* child : w.parentWidget()->children()) {
        const auto* sibling = qobject_cast<const QWidget*>(child);
        if (!sibling || sibling == &w || sibling->isWindow() || !sibling->isVisibleTo(&window))
            continue;
        if (guarded.intersects(DrawnRect(*sibling)))
            misfits << QStringLiteral("%1 runs into %2").arg(Where(window, w), sibling->objectName());
    }
}

bool IsWindowSurface(const QWidget& w)
{
    const auto* main = qobject_cast<const QMainWindow*>(w.parentWidget());
    return w.isWindow() || (main && main->centralWidget() == &w);
}

// A caption drawn past its frame or up to its window's edge.
void CheckInsideParent(const QWidget& window, const QLabel& label, QStringList& misfits)
{
    const QWidget* parent = label.parentWidget();
    if (!ShowsText(label) || !parent)
        return;
    const int margin = IsWindowSurface(*parent) ? kWindowMargin : kClearance;
    const QRect room = parent->contentsRect().adjusted(margin, margin, -margin, -margin);
    const QRect ink = LabelInkRect(label);
    if (!room.contains(ink))
        misfits << QStringLiteral("%1: \"%2\" drawn at %3,%4 %5x%6, beyond %7,%8 %9x%10 of its parent")
                       .arg(Where(window, label), label.text())
                       .arg(ink.x())
                       .arg(ink.y())
                       .arg(ink.width())
                       .arg(ink.height())
                       .arg(room.x())
                       .arg(room.y())
                       .arg(room.width())
                       .arg(room.height());
}

QRect HandleAt(const QSlider& bar, int position)
{
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.tickPosition = bar.tickPosition();
    option.tickInterval = bar.tickInterval();
    option.upsideDown = bar.orientation() == Qt::Vertical ? !bar.invertedAppearance() : bar.invertedAppearance();
    option.sliderPosition = option.sliderValue = position;
    return bar.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &bar);
}

// A track bar whose handle hardly moves shows no track to move it along:
// from end to end the handle travels at least its own length.
void CheckTrack(const QWidget& window, const QSlider& bar, QStringList& misfits)
{
    const QRect first = HandleAt(bar, bar.minimum());
    const QRect last = HandleAt(bar, bar.maximum());
    const bool vertical = bar.orientation() == Qt::Vertical;
    const int travel = vertical ? std::abs(last.top() - first.top()) : std::abs(last.left() - first.left());
    const int length = vertical ? first.height() : first.width();
    const int steps = bar.maximum() - bar.minimum();
    if (travel < length)
        misfits << QStringLiteral("%1: the handle (%2 px) travels %3 px over %4 steps")
                       .arg(Where(window, bar))
                       .arg(length)
                       .arg(travel)
                       .arg(steps);
}

QStringList Misfits(QWidget& window)
{
    QStringList misfits;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(&window))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            CheckLabel(window, *label, misfits);
            CheckInsideParent(window, *label, misfits);
        }
        if (auto* bar = qobject_cast<QSlider*>(w))
            CheckTrack(window, *bar, misfits);
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            CheckButton(window, *button, misfits);
        if (auto* table = qobject_cast<QTableView*>(w))
            CheckHeader(window, *table, misfits);
        CheckOverlaps(window, *w, misfits);
    }
    return misfits;
}

// The marks that light over the alarm table while an output is on.
void LightOutputMarks(MainWindowHarness& h)
{
    for (const char* mark : {"FanAlarm", "SecAlarm", "D1Alarm"})
        h.Child<QLabel>(mark)->show();
}

void ExpectEveryTextFits(MainWindowHarness& h)
{
    WriteFileBytes(h.dir.FilePath(RecordingFile::FileName()), RecordingFile::HeaderLine() + "\r\n");
    h.window->RecordingViewer().LoadRecording(h.window->State().DemoMode);
    LightOutputMarks(h);
    h.window->show();  // lays the board out at its size
    for (QWidget* window : ProgramWindows(*h.window)) {
        if (window == &h.window->ReactionsDialog())
            continue;  // measured below, with the names it shows when opened
        const QStringList misfits = Misfits(*window);
        EXPECT_TRUE(misfits.isEmpty()) << misfits.join(QLatin1Char('\n')).toStdString();
    }
    QStringList reactionMisfits {QStringLiteral("the reactions dialog did not open")};
    WhenModal([&reactionMisfits](QWidget* modal) {
        reactionMisfits = Misfits(*modal);
        FindControl<QPushButton>(*modal, "BitBtn1")->click();
    });
    h.window->AlarmReaktionen1Click();
    EXPECT_TRUE(reactionMisfits.isEmpty()) << reactionMisfits.join(QLatin1Char('\n')).toStdString();
}

TEST(TextFit, DemonstrationMode)
{
    MainWindowHarness h;
    h.Start();
    h.Tick(3);
    ExpectEveryTextFits(h);
}

// Names as long as a device takes them, in the device's 8-bit code page, one
// per named input.
const std::map<std::string, std::string> kLongNames {
    {"1201", "Phase 1 Unterverteilung Nord Geb\xe4ude C Raum 17"},
    {"1202", "Phase 2 Unterverteilung Nord Geb\xe4ude C Raum 18"},
    {"1204", "USV 1 Batterieschrank Keller West Achse B-7 NT"},
    {"1205", "USV 1 Netzeingang Hauptverteiler Ost Feld 12/3"},
    {"1206", "USV 2 Batterieschrank Keller West Achse B-8 NT"},
    {"1207", "USV 2 Netzeingang Hauptverteiler Ost Feld 12/4"},
    {"1210",
     "Brandmelder S\xfc"
     "d Raum 4.0 Hauptverteiler Ost 12"},
    {"1211", "Bewegungsmelder Flur Erdgeschoss Treppenhaus 3"},
    {"1212", "Containert\xfcr Hof Nord Zufahrt Lieferzone 2-A/3"},
};

TEST(TextFit, DeviceMode)
{
    MainWindowHarness h(2);
    for (const auto& [id, name] : kLongNames) {
        ASSERT_EQ(name.size(), std::size_t(kLongestName)) << id;
        h.sim->command("name " + id + " " + name);
    }
    h.sim->command("temp 43");
    h.Start(QStringLiteral("COM2"));
    h.Tick();
    EXPECT_EQ(h.Text("Temp"), QStringLiteral("43°C"));
    EXPECT_EQ(h.Text("ATD1"), QString::fromUtf8("Brandmelder Süd Raum 4.0 Hauptverteiler Ost 12"));
    // Renamed after the start: the board keeps its names, the reactions
    // dialog asks the device again and shows this one.
    h.sim->command("name 1201 Phase 1 Hauptverteiler Ost");
    ExpectEveryTextFits(h);
    EXPECT_EQ(FindControl<QLabel>(h.window->ReactionsDialog(), "P1Label")->text(),
              QStringLiteral("Phase 1 Hauptverteiler Ost"));
}

// The board's picture writes the unit's name on it: the writing stays in its
// room and clear of the lamps beside it.
TEST(TextFit, CabinetPicture)
{
    const BoardArt::PictureLayout layout = BoardArt::CabinetPictureLayout();
    ASSERT_FALSE(layout.texts.empty());
    ASSERT_FALSE(layout.lamps.empty());
    for (const BoardArt::PictureText& text : layout.texts) {
        const QRectF ink = QFontMetricsF(text.font).boundingRect(text.room, text.flags, text.text);
        EXPECT_TRUE(text.room.contains(ink)) << text.text.toStdString();
        for (const QRectF& lamp : layout.lamps)
            EXPECT_FALSE(ink.adjusted(-1, -1, 1, 1).intersects(lamp)) << text.text.toStdString();
    }
}

}  // namespace
}  // namespace rmk40::test
