/*
 * Carries a connection's bytes through OpenSSL on a non-blocking socket. Load makes the context
 * the streams are built on, and a stream then needs handshake() to return Done before its bytes
 * flow. OpenSSL's answer to handshake, read and write goes through outcome(), which says whether
 * to wait for the socket or give up. OpenSSL's error queue belongs to the thread, so failures
 * empty it before the next call.
 */
#include "service/TlsStream.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

namespace rmk40::service {

namespace {

// Tells the oldest queued error, usually the root cause, and drops the rest, which SSL_get_error
// would otherwise take for a later call's failure.
std::string LastError()
{
    const unsigned long code = ::ERR_get_error();
    char text[256] = "unknown error";
    if (code != 0)
        ::ERR_error_string_n(code, text, sizeof text);
    ::ERR_clear_error();
    return text;
}

}  // namespace

std::variant<std::shared_ptr<TlsServerContext>, std::string> TlsServerContext::Load(const std::string& certificate,
                                                                                    const std::string& key)
{
    SSL_CTX* context = ::SSL_CTX_new(::TLS_server_method());
    if (!context)
        return "cannot set up TLS: " + LastError();
    // Owned from here on, so each early return below frees the context.
    std::shared_ptr<TlsServerContext> owned(new TlsServerContext(context));
    ::SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    ::SSL_CTX_set_mode(context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    if (::SSL_CTX_use_certificate_chain_file(context, certificate.c_str()) != 1)
        return certificate + ": cannot load the certificate: " + LastError();
    if (::SSL_CTX_use_PrivateKey_file(context, key.c_str(), SSL_FILETYPE_PEM) != 1)
        return key + ": cannot load the key: " + LastError();
    if (::SSL_CTX_check_private_key(context) != 1)
        return key + ": the key does not belong to " + certificate;
    return owned;
}

TlsServerContext::~TlsServerContext()
{
    ::SSL_CTX_free(context_);
}

// When SSL_new fails, ssl_ stays null and handshake() answers Failed.
TlsStream::TlsStream(const TlsServerContext& context, int fd) : ssl_(::SSL_new(context.get()))
{
    if (ssl_) {
        ::SSL_set_fd(ssl_, fd);
        ::SSL_set_accept_state(ssl_);
    }
}

TlsStream::~TlsStream()
{
    if (ssl_) {
        // Sends the closing alert without waiting for the peer's; before a finished handshake
        // SSL_shutdown would only be an error.
        if (established_)
            ::SSL_shutdown(ssl_);
        ::SSL_free(ssl_);
    }
}

// Must directly follow the call that gave `returned`, on the same thread, as SSL_get_error also
// looks at the error queue.
TlsStream::Result TlsStream::outcome(int returned)
{
    switch (::SSL_get_error(ssl_, returned)) {
    case SSL_ERROR_WANT_READ: return Result::WantRead;
    case SSL_ERROR_WANT_WRITE: return Result::WantWrite;
    case SSL_ERROR_ZERO_RETURN: return Result::Closed;
    default: ::ERR_clear_error(); return Result::Failed;
    }
}

TlsStream::Result TlsStream::handshake()
{
    if (!ssl_)
        return Result::Failed;
    const int returned = ::SSL_do_handshake(ssl_);
    if (returned == 1) {
        established_ = true;
        return Result::Done;
    }
    return outcome(returned);
}

TlsStream::Result TlsStream::read(char* buffer, std::size_t size, std::size_t& count)
{
    count = 0;
    const int returned = ::SSL_read_ex(ssl_, buffer, size, &count) == 1 ? 1 : 0;
    return returned == 1 ? Result::Done : outcome(returned);
}

// Load allows partial writes: Done may come with count below size, and the caller sends the rest.
// After WantRead or WantWrite the same bytes must be offered again, though their buffer may have
// moved.
TlsStream::Result TlsStream::write(const char* data, std::size_t size, std::size_t& count)
{
    count = 0;
    const int returned = ::SSL_write_ex(ssl_, data, size, &count) == 1 ? 1 : 0;
    return returned == 1 ? Result::Done : outcome(returned);
}

bool TlsStream::pending() const
{
    // These bytes have already left the socket, so polling it would not announce them.
    return ssl_ && ::SSL_pending(ssl_) > 0;
}

void ConnectionTls::start(const TlsServerContext& context, int fd)
{
    stream_ = std::make_unique<TlsStream>(context, fd);
    phase_ = Phase::Handshake;
}

}  // namespace rmk40::service
