#pragma once
// The password that --hash-password hashes. On a terminal it is asked for
// twice without echo, and the two must agree: a typing error would else
// become the user's password unseen. From a pipe or a file it is the first
// line, for scripts. Neither way puts it on a command line or in the shell's
// history.

#include <string>
#include <variant>

namespace rmk40::service {

struct PasswordRefused {
    std::string reason;
};

std::variant<std::string, PasswordRefused> ReadNewPassword();

}  // namespace rmk40::service
