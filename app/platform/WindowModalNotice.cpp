/*
 * Opens a critical message box without blocking and keeps it in a QPointer, which turns null when
 * Qt deletes the box, so a new box can follow.
 */
#include "app/platform/WindowModalNotice.h"

#include <QMessageBox>

#include <utility>

namespace rmk40 {

WindowModalNotice::WindowModalNotice(QWidget& parent, QString title) : parent_(parent), title_(std::move(title))
{
}

void WindowModalNotice::Show(const QString& text)
{
    if (OpenBox())
        return;
    box_ = new QMessageBox(QMessageBox::Critical, title_, text, QMessageBox::Ok, &parent_);
    box_->setAttribute(Qt::WA_DeleteOnClose);
    box_->setWindowModality(Qt::WindowModal);
    box_->open();
}

QMessageBox* WindowModalNotice::OpenBox() const
{
    // Deletion comes after closing, so a box that still exists but is hidden counts as closed.
    return box_ && box_->isVisible() ? box_.data() : nullptr;
}

}  // namespace rmk40
