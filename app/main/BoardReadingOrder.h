#pragma once
// The board worked from the keyboard as it is read: Tab goes from the
// temperature's chart, value, fan and bars over the humidity's and the
// phases' to the lamps of the alarm table, column by column, and ends on
// "Beenden". The values, charts, lamps and the shown "!" marks take the focus
// from Tab only, so a click changes nothing, and show a frame while they have
// it: they draw no focus mark of their own.

#include "app/main/AlarmBoard.h"

#include <QList>

class QWidget;

namespace Ui {
class TForm1;
}  // namespace Ui

namespace rmk40 {

void SetBoardReadingOrder(Ui::TForm1& board, const AlarmBoard& alarms);

// The controls in their Tab order.
QList<QWidget*> BoardReadingOrder(Ui::TForm1& board, const AlarmBoard& alarms);

}  // namespace rmk40
