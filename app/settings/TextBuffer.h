#pragma once

#include <span>
#include <string_view>

namespace rmk40 {

// Fixed-size, zero-terminated text buffers of the settings record.

// Copies text into buffer, cut so that the terminator still fits (at most
// buffer.size() - 1 bytes, and nothing after an embedded NUL), and zero-fills
// the rest of the buffer. An empty buffer is left alone.
void CopyText(std::span<char> buffer, std::string_view text) noexcept;

// The text held by buffer, up to its terminator; a buffer without terminator
// yields all its bytes, never more.
std::string_view TextOf(std::span<const char> buffer) noexcept;

}  // namespace rmk40
