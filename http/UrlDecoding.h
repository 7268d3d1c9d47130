#pragma once
// Percent-decoding of a request's path and query: a malformed escape is
// refused rather than passed on, so that no request reaches a page under
// another name than the one it was sent with.

#include <optional>
#include <string>
#include <string_view>

namespace rmk40::http {

// The text with each %XX replaced by its byte (and '+' by a blank where
// plusIsSpace, as in a query); none for a '%' without two hex digits.
std::optional<std::string> PercentDecoded(std::string_view text, bool plusIsSpace);

// The decoded value of the first `name` in a query string ("a=1&b=x%20y"),
// or none when it is absent or not validly encoded.
std::optional<std::string> QueryParameter(const std::string& query, const std::string& name);

}  // namespace rmk40::http
