// libFuzzer target: rmk40d's configuration file (TOML) with its cabinets,
// reactions and users, from text. A text is taken or refused with one line
// that says where and why; what is taken holds only names the NUT and
// Prometheus sides can serve.

#include "FuzzCheck.h"
#include "service/DaemonConfig.h"

#include <string>
#include <variant>

using namespace rmk40::service;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto parsed = ParseConfig(text, "rmk40d.toml");
    if (const auto* error = std::get_if<ConfigError>(&parsed)) {
        rmk40::fuzz::Check(!error->message.empty() && error->message.find('\n') == std::string::npos,
                           "a refusal is one line", error->message);
        return 0;
    }
    for (const CabinetConfig& cabinet : std::get<DaemonConfig>(parsed).cabinets)
        rmk40::fuzz::Check(ValidCabinetName(cabinet.name), "a cabinet taken has a valid name", cabinet.name);
    return 0;
}
