#pragma once
// Text from users and devices put into the board's HTML and JSON: escaped,
// so that no name can become markup or break out of its string.

#include <string>
#include <string_view>

namespace rmk40::service::web {

// For element content and quoted attribute values.
std::string HtmlEscaped(std::string_view text);
// A JSON string with its quotes; control characters and '<' as \u escapes,
// so that the text cannot end a script element it might be put into.
std::string JsonString(std::string_view text);

}  // namespace rmk40::service::web
