/*
 * Keeps the logins in one map guarded by a mutex. open() makes an id and a token from random bytes
 * and files the session under the id's SHA-256 digest; find() and close() digest the id they are
 * given to reach the same entry. Expired sessions are cleared when open() or find() runs, as no
 * timer does it.
 */
#include "service/web/WebSessions.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>

namespace rmk40::web {

namespace {

// 256 bits: past guessing, however many tries a client makes.
constexpr std::size_t kRandomBytes = 32;

// Two digits a byte, high half first: 0xAF gives "af".
std::string Hex(const unsigned char* bytes, std::size_t size)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * size);
    for (std::size_t i = 0; i < size; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

std::optional<std::string> RandomText()
{
    std::array<unsigned char, kRandomBytes> bytes {};
    if (::RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        return std::nullopt;
    return Hex(bytes.data(), bytes.size());
}

std::string Digest(std::string_view text)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest {};
    unsigned int size = 0;
    ::EVP_Digest(text.data(), text.size(), digest.data(), &size, ::EVP_sha256(), nullptr);
    return std::string(reinterpret_cast<const char*>(digest.data()), size);
}

}  // namespace

std::optional<WebSession> WebSessions::open(const std::string& user, Clock::time_point now)
{
    std::optional<std::string> id = RandomText();
    std::optional<std::string> token = RandomText();
    if (!id || !token)
        return std::nullopt;
    WebSession session {*id, user, *token, now + lifetime_};
    std::lock_guard lock(mutex_);
    forgetExpired(now);
    // All sessions last equally long, so the earliest expiry is the oldest login. The empty() test
    // keeps a limit of 0 from erasing end().
    while (!sessions_.empty() && sessions_.size() >= maxSessions_) {
        const auto oldest = std::min_element(sessions_.begin(), sessions_.end(), [](const auto& a, const auto& b) {
            return a.second.expires < b.second.expires;
        });
        sessions_.erase(oldest);
    }
    sessions_[Digest(session.id)] = session;
    return session;
}

// An id that isn't 64 characters long can't match and isn't hashed. The caller gets a copy, and a
// hit doesn't extend the expiry.
std::optional<WebSession> WebSessions::find(std::string_view id, Clock::time_point now)
{
    if (id.size() != 2 * kRandomBytes)
        return std::nullopt;
    std::lock_guard lock(mutex_);
    forgetExpired(now);
    const auto found = sessions_.find(Digest(id));
    if (found == sessions_.end())
        return std::nullopt;
    return found->second;
}

void WebSessions::close(std::string_view id)
{
    std::lock_guard lock(mutex_);
    sessions_.erase(Digest(id));
}

bool WebSessions::TokenMatches(const WebSession& session, std::string_view token)
{
    // Lengths are compared first, as CRYPTO_memcmp reads the same count from both sides.
    return token.size() == session.csrfToken.size()
        && ::CRYPTO_memcmp(token.data(), session.csrfToken.data(), token.size()) == 0;
}

void WebSessions::forgetExpired(Clock::time_point now)
{
    std::erase_if(sessions_, [now](const auto& entry) { return entry.second.expires <= now; });
}

}  // namespace rmk40::web
