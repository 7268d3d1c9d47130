#pragma once
// What the program sets up before its first window: its name, the fonts the
// window designs were laid out for, focus marks in every window from the
// start, its texts and Qt's own in the language the desktop asks for, and the
// design names for tests from the outside when RMK40_ACCESSIBLE_IDS=1. It
// sets no display name: Qt would append it to every window title.

namespace rmk40 {

void SetUpApplication();

}  // namespace rmk40
