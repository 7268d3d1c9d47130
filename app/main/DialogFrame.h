#pragma once
// Window decoration of the program's dialogs: every dialog but the port
// dialog is left only through its buttons.

#include <QDialog>

namespace rmk40 {

// Keeps the title bar (with Move) but drops the close box and the other
// window buttons; the size stays as designed.
inline void WithoutCloseBox(QDialog& dialog)
{
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog.setFixedSize(dialog.size());
}

}  // namespace rmk40
