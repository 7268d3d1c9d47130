#pragma once
// A write to the cabinet for a window: it goes out on the cabinet's writes
// thread, and its result, with the device's failure taken right after the
// write (before another call can replace it), comes back to the window's
// thread through its event loop. The window is never held by the write.

#include "cabinet/DeviceWrites.h"

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <utility>

namespace rmk40 {

template <typename Result>
struct Written {
    Result Answer;
    Device::Failure Failure;
};

template <typename Result>
using WriteShown = std::function<void(const Written<Result>&)>;

// show runs on receiver's thread, not at all once receiver is gone.
template <typename Result>
void QueueWrite(DeviceWrites& writes, QObject& receiver, std::function<Result(Device&)> write, WriteShown<Result> show)
{
    writes.Submit<Written<Result>>(
        [write = std::move(write)](Device& device) {
            Result answer = write(device);
            return Written<Result> {std::move(answer), device.LastFailure()};
        },
        [receiver = &receiver, show = std::move(show)](Written<Result> written) {
            QMetaObject::invokeMethod(
                receiver, [show, written = std::move(written)] { show(written); }, Qt::QueuedConnection);
        });
}

// The same at once, for a cabinet that answers without waiting (the
// demonstration's).
template <typename Result>
Written<Result> WriteAtOnce(Device& device, const std::function<Result(Device&)>& write)
{
    Result answer = write(device);
    return {std::move(answer), device.LastFailure()};
}

}  // namespace rmk40
