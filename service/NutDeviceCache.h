#pragma once
// The NUT devices of the served cabinets as one client's session asks for
// them: a device is built once from each report its cabinet publishes, not
// for every request, since a published report never changes. Asking again
// costs a look-up in the directory and a comparison of the report.

#include "service/CabinetReport.h"
#include "service/NutDevices.h"

#include <array>
#include <map>
#include <memory>
#include <string>

namespace rmk40::service {

class NutDeviceCache {
public:
    explicit NutDeviceCache(const CabinetDirectory& directory) : directory_(directory) { }

    // The device of that name as its cabinet's latest report shows it; null
    // when no served cabinet has a device of that name.
    std::shared_ptr<const NutDevice> find(const std::string& name);

private:
    struct Built {
        std::shared_ptr<const CabinetReport> report;
        std::string description;
        // The cabinet's own device and its two UPS, each built when first asked.
        std::array<std::shared_ptr<const NutDevice>, 3> devices;
    };

    const CabinetDirectory& directory_;
    std::map<std::string, Built> cabinets_;
};

}  // namespace rmk40::service
