#include "service/CabinetEvents.h"

#include <algorithm>

namespace rmk40::service {

void CabinetListeners::add(std::shared_ptr<CabinetListener> listener)
{
    std::unique_lock lock(mutex_);
    listeners_.push_back(std::move(listener));
}

void CabinetListeners::remove(const CabinetListener* listener)
{
    std::unique_lock lock(mutex_);
    std::erase_if(listeners_, [&](const auto& held) { return held.get() == listener; });
}

void CabinetListeners::published(const std::string& cabinet, const std::shared_ptr<const CabinetReport>& report)
{
    std::shared_lock lock(mutex_);
    for (const auto& listener : listeners_)
        listener->published(cabinet, report);
}

void CabinetListeners::happened(const CabinetEvent& event)
{
    std::shared_lock lock(mutex_);
    for (const auto& listener : listeners_)
        listener->happened(event);
}

}  // namespace rmk40::service
