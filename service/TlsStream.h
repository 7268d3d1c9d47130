#pragma once
// TLS for the NUT server's connections (OpenSSL): the server's certificate
// chain and key, loaded once, and one connection's TLS over its non-blocking
// socket. Nothing here waits: each call says what the socket must be ready
// for before it is called again.

#include <memory>
#include <string>
#include <variant>

struct ssl_ctx_st;
struct ssl_st;

namespace rmk40::service {

class TlsServerContext {
public:
    // The reason, with the file, when a file does not load or the key does
    // not fit the certificate.
    static std::variant<std::shared_ptr<TlsServerContext>, std::string> Load(const std::string& certificate,
                                                                             const std::string& key);
    ~TlsServerContext();
    TlsServerContext(const TlsServerContext&) = delete;
    TlsServerContext& operator=(const TlsServerContext&) = delete;

    ssl_ctx_st* get() const { return context_; }

private:
    explicit TlsServerContext(ssl_ctx_st* context) : context_(context) { }
    ssl_ctx_st* context_;
};

class TlsStream {
public:
    TlsStream(const TlsServerContext& context, int fd);
    ~TlsStream();
    TlsStream(const TlsStream&) = delete;
    TlsStream& operator=(const TlsStream&) = delete;

    enum class Result { Done, WantRead, WantWrite, Closed, Failed };

    Result handshake();
    bool established() const { return established_; }
    // Done with `count` bytes, or what it waits for.
    Result read(char* buffer, std::size_t size, std::size_t& count);
    Result write(const char* data, std::size_t size, std::size_t& count);
    // Bytes already decrypted and waiting to be read.
    bool pending() const;

private:
    Result outcome(int returned);

    ssl_st* ssl_;
    bool established_ = false;
};

}  // namespace rmk40::service
