#pragma once
// A caption that shows a name of any length the device takes in the room its
// design gives it: in the design's font where the name fits, otherwise
// wrapped and in the largest smaller size that fits the label's area.

#include <QString>

class QLabel;

namespace rmk40 {

// The smallest size a name is shown in; a name that does not fit even so
// keeps this size.
constexpr int kSmallestCaptionPixels = 8;

void ShowFitted(QLabel& label, const QString& text);

}  // namespace rmk40
