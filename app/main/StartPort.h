#pragma once
// The start-up's choice of cabinet: the port given on the command line is
// taken without asking; otherwise the port dialog asks, and a dialog closed
// without a port (its close box) chooses the demonstration's cabinet.

#include <cstdint>
#include <functional>
#include <optional>

namespace rmk40 {

// The port index (0 for COM1) to start on; none for the demonstration.
// askPortDialog runs only without a given port and answers the dialog's
// index, its not-chosen value when closed.
std::optional<std::int32_t> StartPort(std::optional<std::int32_t> given,
                                      const std::function<std::int32_t()>& askPortDialog);

}  // namespace rmk40
