#include "service/PasswordHash.h"

#include <crypt.h>

#include <memory>
#include <string_view>

namespace rmk40::service {

namespace {

// A hash that crypt_r could not make starts with '*'.
std::optional<std::string> Crypt(const std::string& password, const std::string& setting)
{
    auto data = std::make_unique<crypt_data>();
    const char* hash = ::crypt_r(password.c_str(), setting.c_str(), data.get());
    if (!hash || hash[0] == '*')
        return std::nullopt;
    return std::string(hash);
}

// Both texts are looked at in full, so that the time taken tells nothing of
// where they differ.
bool SameText(std::string_view a, std::string_view b)
{
    unsigned char difference = a.size() == b.size() ? 0 : 1;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

}  // namespace

bool ValidPasswordHash(const std::string& hash)
{
    return !hash.empty() && hash[0] == '$' && ::crypt_checksalt(hash.c_str()) == CRYPT_SALT_OK;
}

bool PasswordMatches(const std::string& hash, const std::string& password)
{
    if (!ValidPasswordHash(hash))
        return false;
    const std::optional<std::string> computed = Crypt(password, hash);
    return computed && SameText(*computed, hash);
}

std::optional<std::string> HashPassword(const std::string& password)
{
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    if (!::crypt_gensalt_rn("$y$", 0, nullptr, 0, setting, sizeof setting))
        return std::nullopt;
    return Crypt(password, setting);
}

}  // namespace rmk40::service
