#include "app/main/StartPort.h"

namespace rmk40 {

namespace {

// The dialog lists COM1 to COM4; the design takes any index below 5.
constexpr std::int32_t kFirstNotAPort = 5;

}  // namespace

std::optional<std::int32_t> StartPort(std::optional<std::int32_t> given,
                                      const std::function<std::int32_t()>& askPortDialog)
{
    if (given)
        return given;
    const std::int32_t chosen = askPortDialog();
    if (chosen < kFirstNotAPort)
        return chosen;
    return std::nullopt;
}

}  // namespace rmk40
