#pragma once
// The board's pages, scripts, styles and texts, made part of the binary when
// it is built: nothing is read from disk or the network when it serves.

#include <string_view>

namespace rmk40::web {

struct EmbeddedFile {
    std::string_view path;  // "board.js"
    std::string_view bytes;
};

// The file of that name, or null.
const EmbeddedFile* FindEmbedded(std::string_view path);

}  // namespace rmk40::web
