#pragma once
// Timestamps of the readings: ISO 8601 local time with its offset from UTC,
// to the second ("2026-12-23T21:05:09+01:00").

#include <chrono>
#include <string>

namespace rmk40::ctl {

std::string IsoTime(std::chrono::system_clock::time_point when);

}  // namespace rmk40::ctl
