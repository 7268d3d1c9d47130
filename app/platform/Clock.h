#pragma once
// The current local date and time, behind an interface so that tests can fix
// the moment a line or a label is stamped with.

#include <QDateTime>

namespace rmk40 {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime Now() const = 0;
};

}  // namespace rmk40
