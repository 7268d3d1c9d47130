#pragma once
// One reading as one line of JSON, texts in UTF-8. A field the device did not
// answer is null; so is every reading of a tick it did not answer at all.

#include "tools/ctl/Reading.h"

#include <string>
#include <string_view>

namespace rmk40::ctl {

// A JSON string of UTF-8 text, quoted and escaped.
std::string JsonString(std::string_view utf8);

std::string JsonReport(const Identity& identity, const Reading& reading);

}  // namespace rmk40::ctl
