#pragma once
// Who may do what on a NUT server, shared by all its sessions: the users of
// the configuration (replaced whole on a re-read, from any thread), the
// delays of failed password checks, the tracked writes, and whether
// STARTTLS is offered or even required.

#include "service/LoginDelays.h"
#include "service/NutTracking.h"
#include "service/UserConfig.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace rmk40::service {

struct NutTlsPolicy {
    bool offered = false;
    bool required = false;
};

class NutAccess {
public:
    explicit NutAccess(std::vector<NutUser> users = {}, NutTlsPolicy tls = {}) : tls_(tls), users_(std::move(users)) { }

    void setUsers(std::vector<NutUser> users)
    {
        std::lock_guard lock(mutex_);
        users_ = std::move(users);
    }
    std::optional<NutUser> user(const std::string& name) const
    {
        std::lock_guard lock(mutex_);
        for (const NutUser& user : users_)
            if (user.name == name)
                return user;
        return std::nullopt;
    }

    const NutTlsPolicy& tls() const { return tls_; }
    // The server's thread only.
    LoginDelays& delays() { return delays_; }
    // Shared with the writes' completions, which may run after the server
    // is gone.
    const std::shared_ptr<NutTracking>& tracking() const { return tracking_; }

private:
    const NutTlsPolicy tls_;
    mutable std::mutex mutex_;
    std::vector<NutUser> users_;
    LoginDelays delays_;
    std::shared_ptr<NutTracking> tracking_ = std::make_shared<NutTracking>();
};

}  // namespace rmk40::service
