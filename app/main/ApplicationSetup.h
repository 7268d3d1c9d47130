#pragma once
// What the program sets up before its first window: its name, the fonts the
// window designs were laid out for, focus marks in every window from the
// start, Qt's own texts in the program's language, and the design names for
// tests from the outside when RMK40_ACCESSIBLE_IDS=1. It sets no display
// name: Qt would append it to every window title.

#include <QLocale>

namespace rmk40 {

// The language of every text the program shows.
inline constexpr QLocale::Language ProgramLanguage = QLocale::German;

void SetUpApplication();

}  // namespace rmk40
