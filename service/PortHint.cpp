#include "service/PortHint.h"

namespace rmk40::service {

namespace {

// How the library sets its hint after the reason (rmk40_probe(3)).
constexpr std::string_view kHintSeparator = " \u2014 ";

}  // namespace

std::string ServicePortReason(const cabinet::PortProbe& probe, const std::string& cabinet)
{
    const auto hint = probe.Why.find(kHintSeparator);
    if (hint == std::string::npos || probe.Opens() || probe.ExistsDespiteFailure())
        return probe.Why;
    return probe.Why.substr(0, hint) + std::string(kHintSeparator)
        + "is the adapter plugged in, and the port of [cabinet." + cabinet
        + "] in the daemon's configuration its device?";
}

}  // namespace rmk40::service
