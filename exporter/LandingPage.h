#pragma once
// The small page at "/": what this exporter serves and where.

#include <string>

namespace rmk40::exporter {

std::string LandingPage(const std::string& portName, const std::string& version);

}  // namespace rmk40::exporter
