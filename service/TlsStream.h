#pragma once
// TLS for the NUT server's connections (OpenSSL): the server's certificate
// chain and key, loaded once, one connection's TLS stream over its
// non-blocking socket, and where a connection stands with TLS. Nothing here
// waits: each call says what the socket must be ready for before it is
// called again.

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

// One connection's TLS, from the STARTTLS that asks for it to the stream in
// use: the session asks for it and reads whether it is on; the server's loop
// starts it once the reply is out and carries the bytes through it.
class ConnectionTls {
public:
    enum class Phase { Plain, Asked, Handshake, On };

    Phase phase() const { return phase_; }
    bool on() const { return phase_ == Phase::On; }
    // "OK STARTTLS" answered: nothing more is read in the clear, and TLS
    // starts once that reply is out.
    void ask() { phase_ = Phase::Asked; }
    // The reply is out: the handshake starts on the socket.
    void start(const TlsServerContext& context, int fd);
    // The handshake went through.
    void started() { phase_ = Phase::On; }
    // From start() on, else null.
    TlsStream* stream() const { return stream_.get(); }
    // The stream waits for the socket to take bytes, also while reading.
    bool wantsWrite = false;

private:
    Phase phase_ = Phase::Plain;
    std::unique_ptr<TlsStream> stream_;
};

}  // namespace rmk40::service
