/*
 * Keeps zero-terminated text in fixed-size buffers; CopyText writes what TextOf later reads back
 * as a view of the buffer, not a copy.
 */
#include "app/settings/TextBuffer.h"

#include <algorithm>
#include <cstring>

namespace rmk40 {

void CopyText(std::span<char> buffer, std::string_view text) noexcept
{
    if (buffer.empty())
        return;
    const std::string_view visible = text.substr(0, text.find('\0'));
    // The last byte is kept for the terminator: "ABCDEF" in a buffer of 4 becomes "ABC" and a NUL.
    const std::size_t length = std::min(visible.size(), buffer.size() - 1);
    std::copy_n(visible.data(), length, buffer.data());
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(length), buffer.end(), '\0');
}

std::string_view TextOf(std::span<const char> buffer) noexcept
{
    const auto terminator = std::find(buffer.begin(), buffer.end(), '\0');
    return {buffer.data(), static_cast<std::size_t>(terminator - buffer.begin())};
}

}  // namespace rmk40
