#pragma once
// What a screen reader reads for the board's controls that show no caption
// of their own: a value label or threshold bar is named after what it
// measures with the value it shows ("Temperatur 25°C", "Lüfter 25°C"), the
// charts and the fan after their headings, the status bar by its message, an
// open menu by its title. A threshold bar's value is its threshold in its
// unit ("30°C"), not its position.
// The LEDs are named by their caption labels, as these show now, in the group
// "Alarm-Tabelle"; the red "!" marks say which output is switched on.

#include "app/main/AlarmBoard.h"

namespace Ui {
class TForm1;
}  // namespace Ui

namespace rmk40 {

void NameBoardControls(Ui::TForm1& board, const AlarmBoard& alarms);

}  // namespace rmk40
