/*
 * Asks Windows for an error's message, trims its tail and falls back to the number, so that the
 * result is never empty.
 */
#include "driver/WindowsErrorText.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace rmk40 {

std::string WindowsErrorText(unsigned long error)
{
    char text[512] {};
    // The inserts stay unexpanded because no arguments are passed for them; a failed lookup gives
    // length 0.
    const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                          text, sizeof text, nullptr);
    std::string reason(text, length);
    while (!reason.empty()
           && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.' || reason.back() == ' '))
        reason.pop_back();
    if (reason.empty())
        reason = "Windows error " + std::to_string(error);
    return reason;
}

}  // namespace rmk40
