#pragma once
// Passwords are kept only as crypt(3) hashes (yescrypt for new ones), checked
// with the system's libcrypt.

#include <optional>
#include <string>

namespace rmk40::service {

// A hash libcrypt can check and that is not of a method it calls weak.
bool ValidPasswordHash(const std::string& hash);
bool PasswordMatches(const std::string& hash, const std::string& password);
// A yescrypt hash with a fresh salt; nullopt when the system gives no salt.
std::optional<std::string> HashPassword(const std::string& password);

}  // namespace rmk40::service
