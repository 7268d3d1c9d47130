#pragma once
// Which language a page is served in: the one the page's switch chose (kept
// in a cookie), else the browser's first choice among German and English,
// else German, the board's own.

#include "http/HttpRequestCheck.h"

#include <string>

namespace rmk40::web {

// "de" or "en".
std::string PageLanguage(const http::CheckedRequest& request);

}  // namespace rmk40::web
