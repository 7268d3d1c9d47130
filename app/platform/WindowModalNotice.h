#pragma once
// An error box for one cause that does not stop its caller: it is opened
// window-modal with open() and returns at once, so the polling tick that
// found the fault runs on while the operator reads it. While the box of a
// cause is still open, a further report of that cause opens no second one.

#include <QPointer>
#include <QString>

class QMessageBox;
class QWidget;

namespace rmk40 {

class WindowModalNotice {
public:
    WindowModalNotice(QWidget& parent, QString title);
    WindowModalNotice(const WindowModalNotice&) = delete;
    WindowModalNotice& operator=(const WindowModalNotice&) = delete;

    // Opens the box with text unless the box of this cause is still open.
    void Show(const QString& text);

    // The open box, or null once the operator closed it.
    QMessageBox* OpenBox() const;

private:
    QWidget& parent_;
    QString title_;
    QPointer<QMessageBox> box_;
};

}  // namespace rmk40
