#pragma once

#include "app/platform/Clock.h"

namespace rmk40 {

// The machine's local time.
class SystemClock final : public Clock {
public:
    QDateTime Now() const override;
};

}  // namespace rmk40
