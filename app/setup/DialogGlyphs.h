#pragma once
// The pictures of the set-up dialogs: the information picture beside their
// notes and the glyphs of their confirm and abort buttons, all taken from the
// style's standard icons.

class QLabel;
class QPushButton;

namespace rmk40 {

void ShowInformationPicture(QLabel& picture);
void SetConfirmGlyph(QPushButton& button);
void SetAbortGlyph(QPushButton& button);

}  // namespace rmk40
