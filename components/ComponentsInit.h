#pragma once
// One-time set-up shared by all display components: registers the bitmap
// resources compiled into the static library and the accessibility
// interfaces. Every component's constructor calls it; calling it more than
// once is harmless.

namespace rmk40components {

void ensureInitialised();

// Resource path of a picture by its resource name ("LED_ROT", "FAN_ON" ...).
inline constexpr const char* kBitmapPrefix = ":/bitmaps/";

}  // namespace rmk40components
