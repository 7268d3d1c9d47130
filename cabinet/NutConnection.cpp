/*
 * Puts requests about one cabinet to rmk40d and turns the client library's exceptions into empty
 * results with a stored failure. Connect must succeed first; from then on client_ being set is
 * what "connected" means. List, Get and the writes go through Run, which drops client_ when the
 * connection itself fails but keeps it when the service merely refuses. Writes go out under a
 * longer time-out and are then followed by their tracking id until the service reports a result or
 * the deadline passes.
 */
#include "cabinet/NutConnection.h"

#include <nutclient.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

namespace rmk40::cabinet {

namespace {

// A reply takes a round trip on the service's side: it never waits on a
// serial line. Whole seconds: the library counts its time-out so.
constexpr time_t kReplySeconds = 3;
// rmk40d checks the password at the first write and answers a wrong one
// late, one second doubling up to 16 after failures in a row: a write waits
// for that refusal instead of taking it for silence.
constexpr time_t kRefusalSeconds = 20;
constexpr std::chrono::milliseconds kTrackingPause {50};

struct ServiceError {
    const char* Code;
    int Error;
    const char* Text;
};

// Run looks for these words inside the exception's text and takes the first that matches. No word
// here contains another, so the order is free; a new one that does must stand before the shorter.
constexpr ServiceError kServiceErrors[] = {
    {"DATA-STALE", EAGAIN, "the cabinet does not answer rmk40d"},
    {"UNKNOWN-UPS", ENOENT, "rmk40d has no such cabinet"},
    {"ACCESS-DENIED", EACCES, "the login is refused: the password is wrong, or the user may not do that"},
    {"USERNAME-REQUIRED", EACCES, "writes need a user: name one in the port (nut://user@host/cabinet)"},
    {"PASSWORD-REQUIRED", EACCES, "writes need the user's password"},
    {"INVALID-PASSWORD", EACCES, "the password is not accepted"},
    {"INVALID-USERNAME", EACCES, "the user name is not accepted"},
    {"INVALID-VALUE", EINVAL, "the value is refused"},
    {"VAR-NOT-SUPPORTED", ENOTSUP, "the cabinet has no such variable"},
    {"CMD-NOT-SUPPORTED", ENOTSUP, "the cabinet has no such command"},
    {"READONLY", EROFS, "the variable cannot be written"},
    {"FEATURE-NOT-SUPPORTED", ENOTSUP, "the service does not support that"},
};

}  // namespace

// Constructor and destructor are defined here because the header only declares TcpClient, and
// unique_ptr needs the complete type to delete it.
NutConnection::NutConnection() = default;

NutConnection::~NutConnection() = default;

// The reason begins with address_'s name, so address_ must be set before a failure is recorded.
void NutConnection::Fail(int error, std::string code, const std::string& text)
{
    failure_ = {error, std::move(code), address_.Name() + ": " + text};
}

// Runs one exchange; a failure keeps its reason, and one of the connection
// itself ends the connection.
template <typename Call>
auto NutConnection::Run(Call&& call) -> std::optional<decltype(call(std::declval<nut::TcpClient&>()))>
{
    if (!client_) {
        // After a failed connect the stored reason stays. After a successful Connect and a
        // Disconnect the error is 0, and "not connected" is recorded.
        if (failure_.Error == 0)  // a failure before says more
            Fail(ENOTCONN, {}, "not connected");
        return std::nullopt;
    }
    const std::string from = address_.Host + ":" + std::to_string(address_.Port);
    try {
        // The handlers go from derived to base: time-out and not-connected are IOExceptions, and
        // those are NutExceptions. A base placed first would swallow the finer reasons.
        return call(*client_);
    } catch (const nut::TimeoutException&) {
        Fail(ETIMEDOUT, {}, "rmk40d at " + from + " did not answer within " + std::to_string(replySeconds_) + " s");
    } catch (const nut::NotConnectedException&) {
        Fail(ENOTCONN, {}, "the connection to rmk40d at " + from + " is lost");
    } catch (const nut::IOException& e) {
        Fail(ECONNRESET, {}, "the connection to rmk40d at " + from + " is lost (" + e.what() + ")");
    } catch (const nut::NutException& e) {
        const std::string said = e.what();
        // An answer containing DATA-STALE, for instance, gives EAGAIN and "the cabinet does not
        // answer rmk40d (DATA-STALE)". The connection works, so client_ stays.
        for (const ServiceError& known : kServiceErrors) {
            if (said.find(known.Code) != std::string::npos) {
                Fail(known.Error, known.Code, std::string(known.Text) + " (" + known.Code + ")");
                return std::nullopt;
            }
        }
        Fail(EIO, said, "rmk40d answered: " + said);
        return std::nullopt;
    }
    // Reached after a time-out or a lost connection. A reply that came after its time-out would
    // otherwise be read as the answer to the next request.
    client_.reset();
    return std::nullopt;
}

bool NutConnection::Connect(const NutAddress& address)
{
    Disconnect();
    address_ = address;
    const NutCredentials credentials = FindNutCredentials(address);
    if (!credentials.Refused.empty()) {
        Fail(EACCES, {}, credentials.Refused);
        return false;
    }
    const std::string at = address.Host + ":" + std::to_string(address.Port);
    // Held locally until connected, so that a failed attempt leaves Connected() false.
    auto client = std::make_unique<nut::TcpClient>();
    replySeconds_ = kReplySeconds;
    client->setTimeout(replySeconds_);
    try {
        // Cleared so that an old value is not reported as this attempt's error; if it is still 0
        // in the handler, ECONNREFUSED stands in.
        errno = 0;
        client->connect(address.Host, address.Port);
    } catch (const nut::UnknownHostException&) {
        Fail(EHOSTUNREACH, {}, "unknown host " + address.Host);
        return false;
    } catch (const nut::NutException& e) {
        const int error = errno != 0 ? errno : ECONNREFUSED;
        Fail(error, {}, "cannot reach rmk40d at " + at + ": " + std::strerror(error));
        return false;
    }
    client_ = std::move(client);
    if (credentials.Login) {
        // Run wraps the call's result in an optional, so the lambda returns true to have a value
        // that tells success from failure.
        const auto loggedIn = Run([&](nut::TcpClient& c) {
            c.authenticate(credentials.Login->User, credentials.Login->Password);
            return true;
        });
        if (!loggedIn) {
            failure_.Why += " (user " + credentials.Login->User + ")";
            // Run keeps the client after a refusal by the service; a refused login must still
            // leave this unconnected.
            client_.reset();
            return false;
        }
    }
    // With tracking the service says when the device took a write; a
    // service without it is read back after the write all the same.
    try {
        client_->setFeature("TRACKING", true);
    } catch (const nut::IOException&) {
        client_.reset();
        Fail(ECONNRESET, {}, "the connection to rmk40d at " + at + " is lost");
        return false;
    } catch (const nut::NutException&) {
    }
    // Error 0 also lets a later request without a client record its own reason.
    failure_ = {};
    return true;
}

void NutConnection::Disconnect()
{
    client_.reset();
}

std::optional<NutValues> NutConnection::List()
{
    return Run([this](nut::TcpClient& c) {
        NutValues values;
        // The library gives a list of values for each variable; the first is kept, and an empty
        // list becomes an empty string.
        for (auto& [name, value] : c.getDeviceVariableValues(address_.Cabinet))
            values[name] = value.empty() ? std::string() : value.front();
        return values;
    });
}

std::optional<std::string> NutConnection::Get(const std::string& variable)
{
    return Run([&](nut::TcpClient& c) {
        const std::vector<std::string> value = c.getDeviceVariableValue(address_.Cabinet, variable);
        return value.empty() ? std::string() : value.front();
    });
}

template <typename Call>
auto NutConnection::RunWrite(Call&& call) -> decltype(Run(std::forward<Call>(call)))
{
    // 20 s outlasts the longest refusal of 16 s. replySeconds_ changes along with the client's
    // time-out because Run names it in its time-out text, so it goes back only after Run.
    if (client_)
        client_->setTimeout(replySeconds_ = kRefusalSeconds);
    auto result = Run(std::forward<Call>(call));
    replySeconds_ = kReplySeconds;
    // Run may have dropped the client, hence the second check.
    if (client_)
        client_->setTimeout(replySeconds_);
    return result;
}

bool NutConnection::Set(const std::string& variable, const std::string& value)
{
    const auto id = RunWrite([&](nut::TcpClient& c) { return c.setDeviceVariable(address_.Cabinet, variable, value); });
    return id && AwaitResult(*id);
}

bool NutConnection::Command(const std::string& command)
{
    const auto id = RunWrite([&](nut::TcpClient& c) { return c.executeDeviceCommand(address_.Cabinet, command); });
    return id && AwaitResult(*id);
}

// The service answers a write as soon as it queued it; the result follows
// once the cabinet's poll thread carried it out.
bool NutConnection::AwaitResult(const std::string& id)
{
    // Without an id there is no result to ask for, so the accepted request counts as success.
    if (id.empty())
        return true;
    // Counted from the service's acceptance, so a slow reply to the request itself does not use it
    // up.
    const auto deadline = std::chrono::steady_clock::now() + kWriteDeadline;
    for (;;) {
        const auto result = Run([&](nut::TcpClient& c) { return c.getTrackingResult(id); });
        if (!result)
            return false;
        switch (*result) {
        case nut::SUCCESS: return true;
        case nut::PENDING: break;
        case nut::FAILURE: Fail(EIO, "FAILED", "the cabinet did not take the write (FAILED)"); return false;
        case nut::INVALID_ARGUMENT: Fail(EINVAL, "INVALID-ARGUMENT", "the write was refused"); return false;
        case nut::UNKNOWN:
        default: Fail(EIO, {}, "rmk40d does not know the write's result"); return false;
        }
        // Checked after a query, so at least one is made and a result that is ready still counts.
        // The last query may run past the deadline by its own time-out.
        if (std::chrono::steady_clock::now() >= deadline) {
            Fail(ETIMEDOUT, {},
                 "the cabinet did not take the write within "
                     + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kWriteDeadline).count()) + " s");
            return false;
        }
        std::this_thread::sleep_for(kTrackingPause);
    }
}

}  // namespace rmk40::cabinet
