/*
 * Takes the close box away and ignores close requests as well.
 */
#include "app/platform/ButtonsOnlyDialog.h"

#include <QCloseEvent>

namespace rmk40 {

// CustomizeWindowHint turns off the default decorations; only the title is asked for again.
ButtonsOnlyDialog::ButtonsOnlyDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
}

void ButtonsOnlyDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

}  // namespace rmk40
