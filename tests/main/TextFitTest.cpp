// Every text of every window has the room it needs in the design's font: no
// label, button, check box or header cuts its text, and no sibling the design
// does not put on top of it covers it. Both modes, as the operator sees them.

#include "MainWindowHarness.h"
#include "tests/support/AccessibleTree.h"

#include "app/recording/MessT.h"
#include "app/recording/RecordingFile.h"
#include "app/setup/AlAkt.h"
#include "components/JLLabel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>

#include <vector>

namespace rmk40::test {
namespace {

// Marks the design lays over the alarm captions when they light.
bool DesignedOnTop(const QWidget& w)
{
    static const QStringList marks {"FanAlarm", "SecAlarm", "D1Alarm"};
    return marks.contains(w.objectName());
}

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

// A sibling stacked above the text that overlaps where the text is drawn.
void CheckCovered(const QWidget& window, const QWidget& w, QStringList& misfits)
{
    const auto* label = qobject_cast<const QLabel*>(&w);
    const bool text = (label && !label->text().isEmpty() && !qobject_cast<const TRotateLabel*>(label))
        || (qobject_cast<const QAbstractButton*>(&w) && !static_cast<const QAbstractButton&>(w).text().isEmpty());
    if (!text || !w.parentWidget())
        return;
    const QRect drawn = label ? LabelInkRect(*label) : w.geometry();
    const QObjectList& siblings = w.parentWidget()->children();
    for (qsizetype i = siblings.indexOf(&w) + 1; i < siblings.size(); ++i) {
        const auto* above = qobject_cast<const QWidget*>(siblings[i]);
        if (!above || above->isWindow() || !above->isVisibleTo(&window) || DesignedOnTop(*above))
            continue;
        // A caption above covers only where its own text is drawn.
        const auto* caption = qobject_cast<const QLabel*>(above);
        const bool painted = caption && caption->pixmap().isNull() && !qobject_cast<const TRotateLabel*>(caption);
        const QRect covers = painted ? LabelInkRect(*caption) : above->geometry();
        if (covers.intersects(drawn))
            misfits << QStringLiteral("%1 is covered by %2").arg(Where(window, w), above->objectName());
    }
}

QStringList Misfits(QWidget& window)
{
    QStringList misfits;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(&window))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            CheckLabel(window, *label, misfits);
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            CheckButton(window, *button, misfits);
        if (auto* table = qobject_cast<QTableView*>(w))
            CheckHeader(window, *table, misfits);
        CheckCovered(window, *w, misfits);
    }
    return misfits;
}

void ExpectEveryTextFits(MainWindowHarness& h)
{
    WriteFileBytes(h.dir.FilePath(RecordingFile::FileName()), RecordingFile::HeaderLine() + "\r\n");
    h.window->RecordingViewer().LoadRecording(h.window->State().DemoMode);
    for (QWidget* window : ProgramWindows(*h.window)) {
        if (window == &h.window->ReactionsDialog())
            continue;  // measured below, with the names it shows when opened
        const QStringList misfits = Misfits(*window);
        EXPECT_TRUE(misfits.isEmpty()) << misfits.join(QLatin1Char('\n')).toStdString();
    }
    QStringList reactionMisfits {QStringLiteral("the reactions dialog did not open")};
    WhenModal([&reactionMisfits](QWidget* modal) {
        reactionMisfits = Misfits(*modal);
        modal->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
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

TEST(TextFit, DeviceMode)
{
    MainWindowHarness h(2);
    h.Start(QStringLiteral("COM2"));
    h.Tick();
    // Renamed after the start: the board keeps its names, the reactions
    // dialog asks the device again and shows this one on two lines.
    h.sim->command("name 1201 Phase 1 Hauptverteiler Ost");
    ExpectEveryTextFits(h);
    EXPECT_EQ(h.window->ReactionsDialog().findChild<QLabel*>(QStringLiteral("P1Label"))->text(),
              QStringLiteral("Phase 1 Hauptverteiler Ost"));
}

}  // namespace
}  // namespace rmk40::test
