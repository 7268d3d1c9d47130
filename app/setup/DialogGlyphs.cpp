/*
 * Asks the widget's own style for a standard icon and puts it on the label or button passed in.
 */
#include "app/setup/DialogGlyphs.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace rmk40 {

void ShowInformationPicture(QLabel& picture)
{
    const QIcon icon = picture.style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, &picture);
    // The pixmap is requested at the label's present size, so the layout has to be set up first.
    picture.setPixmap(icon.pixmap(picture.size()));
}

void SetConfirmGlyph(QPushButton& button)
{
    button.setIcon(button.style()->standardIcon(QStyle::SP_DialogOkButton, nullptr, &button));
}

void SetAbortGlyph(QPushButton& button)
{
    button.setIcon(button.style()->standardIcon(QStyle::SP_DialogCancelButton, nullptr, &button));
}

}  // namespace rmk40
