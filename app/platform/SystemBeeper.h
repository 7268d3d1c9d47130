#pragma once

#include "app/platform/Beeper.h"

namespace rmk40 {

// The desktop's bell (needs a QApplication).
class SystemBeeper final : public Beeper {
public:
    void Beep() override;
};

}  // namespace rmk40
