/*
 * Builds NUT devices from cabinet reports on first demand and hands out the same object until the
 * report or description changes.
 */
#include "service/NutDeviceCache.h"

namespace rmk40::service {

std::shared_ptr<const NutDevice> NutDeviceCache::find(const std::string& name)
{
    for (const NutDeviceName& reading : NutDeviceReadings(name)) {
        const std::optional<CabinetView> cabinet = directory_.find(reading.cabinet);
        if (!cabinet) {
            // A cabinet no longer served lets go of its last report.
            cabinets_.erase(reading.cabinet);
            continue;
        }
        Built& built = cabinets_[reading.cabinet];
        // Emptying `devices` drops what was built from the old report, so each device is built
        // again when next asked for.
        if (built.report != cabinet->report || built.description != cabinet->description)
            built = {cabinet->report, cabinet->description, {}};
        std::shared_ptr<const NutDevice>& device = built.devices[static_cast<std::size_t>(reading.ups)];
        if (!device)
            device = std::make_shared<const NutDevice>(NutDeviceOf(*cabinet, reading.ups));
        return device;
    }
    return nullptr;
}

}  // namespace rmk40::service
