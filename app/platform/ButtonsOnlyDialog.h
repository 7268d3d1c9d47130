#pragma once
// Window decoration of the program's dialogs (all but the port dialog).
// A dialog the operator can leave only through its own buttons: no close box,
// and a close request from the window system is ignored. Escape still ends it
// through reject(), which each dialog wires to its abort button's path.

#include <QDialog>

class QCloseEvent;

namespace rmk40 {

class ButtonsOnlyDialog : public QDialog {
    Q_OBJECT

public:
    explicit ButtonsOnlyDialog(QWidget* parent = nullptr);

protected:
    // A close by other means would end the dialog as if confirmed without
    // storing anything, so it is refused.
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace rmk40
