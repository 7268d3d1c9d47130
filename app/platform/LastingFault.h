#pragma once
// A file fault that lasts over many ticks (a full disk under the event log or
// the recording) is told once: the first failure after a success, or after
// the start, is to be told; the failures after it are not, until a success
// arms the rule again.

#include "app/platform/FileResult.h"

namespace rmk40 {

class LastingFault {
public:
    // Whether result is a failure to tell now.
    bool ToTell(const FileResult& result)
    {
        if (result) {
            told_ = false;
            return false;
        }
        if (told_)
            return false;
        told_ = true;
        return true;
    }

    // True after a failure until a success.
    bool Told() const { return told_; }

private:
    bool told_ = false;
};

}  // namespace rmk40
