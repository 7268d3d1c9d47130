/*
 * Builds one list of the board's controls and turns it into the window's Tab chain.
 * SetBoardReadingOrder takes the list from BoardReadingOrder, lets controls without a focus policy
 * take part, links neighbours, and passes just those changed controls to FrameFocusOf. There a
 * single frame follows the focus for as long as the window lives.
 */
#include "app/main/BoardReadingOrder.h"

#include "components/Trend.h"
#include "components/sfan.h"
#include "components/sled.h"

#include "ui_TForm1.h"

#include <QApplication>
#include <QFocusFrame>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace rmk40 {

namespace {

// The lamps column by column, each "!" mark after the lamp of its row.
QList<QWidget*> AlarmTableOrder(Ui::TForm1& board, const AlarmBoard& alarms)
{
    std::vector<QWidget*> lamps;
    for (const AlarmBoardEntry& entry : alarms.All())
        lamps.push_back(entry.Led);
    // Sorting by x first gives the columns: (10, 80) comes before (60, 40). Lamps of one column
    // need exactly the same x, and all need the same parent, since positions are relative to it.
    std::sort(lamps.begin(), lamps.end(),
              [](const QWidget* a, const QWidget* b) { return std::pair(a->x(), a->y()) < std::pair(b->x(), b->y()); });
    // Marks are listed even while hidden; Tab passes over a hidden widget, so they join in as soon
    // as they are shown.
    const std::pair<QWidget*, QWidget*> marks[] = {
        {board.LEDTemp, board.FanAlarm},
        {board.LEDSec, board.SecAlarm},
        {board.LEDD1, board.D1Alarm},
    };
    QList<QWidget*> order;
    for (QWidget* lamp : lamps) {
        order << lamp;
        for (const auto& [beside, mark] : marks)
            if (beside == lamp)
                order << mark;
    }
    return order;
}

// Controls that show no focus of their own get a frame around them while
// they have it.
void FrameFocusOf(QWidget& window, const QList<QWidget*>& framed)
{
    auto* frame = new QFocusFrame(&window);
    frame->hide();
    QObject::connect(qApp, &QApplication::focusChanged, frame,
                     [frame, framed = QList<QPointer<QWidget>>(framed.begin(), framed.end())](QWidget*, QWidget* now) {
                         // The signal reports focus changes of the whole application, so a control
                         // of another window can arrive here; it is not in the list and the frame
                         // goes away.
                         const bool ours = std::any_of(framed.begin(), framed.end(),
                                                       [now](const QPointer<QWidget>& w) { return w == now; });
                         frame->setWidget(ours ? now : nullptr);
                         frame->setVisible(ours);
                     });
}

}  // namespace

QList<QWidget*> BoardReadingOrder(Ui::TForm1& board, const AlarmBoard& alarms)
{
    QList<QWidget*> order = {
        board.TrendTemp,   board.Temp,    board.FanBar, board.FanStatus, board.TAlarmBar, board.TrendHum, board.Humin,
        board.HumAlarmBar, board.TrendP1, board.Phase1, board.TrendP2,   board.Phase2,    board.TrendP3,  board.Phase3,
    };
    order << AlarmTableOrder(board, alarms);
    order << board.Cancel;
    return order;
}

void SetBoardReadingOrder(Ui::TForm1& board, const AlarmBoard& alarms)
{
    const QList<QWidget*> order = BoardReadingOrder(board, alarms);
    QList<QWidget*> framed;
    for (QWidget* w : order) {
        // Controls that already accept the focus keep their policy and get no frame. This test
        // must come before the policy is set, as it would find nothing afterwards.
        if (w->focusPolicy() == Qt::NoFocus) {
            w->setFocusPolicy(Qt::TabFocus);
            framed << w;
        }
    }
    // Linked from front to back, because each call places the second widget behind the first;
    // another sequence could tear links made earlier.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    FrameFocusOf(*board.centralwidget, framed);
}

}  // namespace rmk40
