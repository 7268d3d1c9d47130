#pragma once
// The core's result type: a value the device answered, or NoAnswer. The
// driver's sentinel results (false, 0, 9, the empty text) end at Device; above
// it nobody compares with a sentinel.

#include <optional>

namespace rmk40 {

template <typename T>
using Answer = std::optional<T>;

inline constexpr std::nullopt_t NoAnswer = std::nullopt;

}  // namespace rmk40
