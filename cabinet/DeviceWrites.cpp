#include "cabinet/DeviceWrites.h"

namespace rmk40 {

DeviceWrites::DeviceWrites(Device& device) : device_(device), thread_([this] { Run(); })
{
}

DeviceWrites::~DeviceWrites()
{
    {
        std::lock_guard lock(queueMutex_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void DeviceWrites::Queue(Task task)
{
    {
        std::lock_guard lock(queueMutex_);
        queue_.push_back(std::move(task));
    }
    changed_.notify_all();
}

bool DeviceWrites::Busy() const
{
    std::lock_guard lock(queueMutex_);
    return !queue_.empty() || underWay_ > 0;
}

void DeviceWrites::Finish()
{
    std::unique_lock lock(queueMutex_);
    changed_.wait(lock, [this] { return queue_.empty() && underWay_ == 0 && delivering_ == 0; });
}

void DeviceWrites::Run()
{
    std::unique_lock lock(queueMutex_);
    for (;;) {
        changed_.wait(lock, [this] { return ending_ || !queue_.empty(); });
        if (queue_.empty())
            return;  // ending, with every write done
        Task task = std::move(queue_.front());
        queue_.pop_front();
        ++underWay_;
        lock.unlock();
        {
            std::lock_guard device(deviceMutex_);
            task.Write(device_);
        }
        lock.lock();
        --underWay_;
        ++delivering_;
        lock.unlock();
        changed_.notify_all();
        task.Done();
        lock.lock();
        --delivering_;
        changed_.notify_all();
    }
}

}  // namespace rmk40
