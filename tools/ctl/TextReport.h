#pragma once
// One reading as text for a terminal, in UTF-8; "—" for what the device did
// not answer.

#include "tools/ctl/Reading.h"

#include <string>

namespace rmk40::ctl {

// withIdentity: also the identity and the names (after each initialisation).
std::string TextReport(const Identity& identity, const Reading& reading, bool withIdentity);

// "25 °C", or "—" for no answer.
std::string StepText(Threshold which, const Answer<int>& index);

}  // namespace rmk40::ctl
