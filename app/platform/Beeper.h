#pragma once

namespace rmk40 {

// The system's default beep, sounded for every alarm position that holds "1"
// in a changed status.
class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void Beep() = 0;
};

}  // namespace rmk40
