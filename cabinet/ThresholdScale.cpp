/*
 * Converts between step index and value: on the fan scale 35 gives index 2, and 37 gives none.
 */
#include "cabinet/ThresholdScale.h"

namespace rmk40 {

std::optional<int> ThresholdScale::IndexOf(int value) const
{
    for (int index = 0; index < StepCount; ++index)
        if (ValueOf(index) == value)
            return index;
    return std::nullopt;
}

std::string ThresholdScale::Caption(int index) const
{
    return std::to_string(ValueOf(index)) + std::string(Unit);
}

}  // namespace rmk40
