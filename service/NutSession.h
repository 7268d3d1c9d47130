#pragma once
// One client's conversation in the NUT network protocol, reading side: each
// request line gives the reply lines. Nothing a client sends reaches a shell
// or a path: names are looked up among the served devices and variables
// only. Writing (SET, INSTCMD) is refused. USERNAME and PASSWORD are taken as
// upsmon sends them; LOGIN and PRIMARY are granted to a client that gave
// both.

#include "service/CabinetReport.h"
#include "service/NutDeviceCache.h"
#include "service/NutLogins.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rmk40::service {

// The words of a request: separated by blanks, "quoted" words with \" and
// \\ escapes; nullopt for an unterminated quote.
std::optional<std::vector<std::string>> NutWords(std::string_view line);

class NutSession {
public:
    NutSession(const CabinetDirectory& directory, NutLogins& logins, std::string clientAddress, std::string version);
    ~NutSession();
    NutSession(const NutSession&) = delete;
    NutSession& operator=(const NutSession&) = delete;

    // The reply to one request line (without its line end): one or more
    // lines, each ending in "\n".
    std::string handle(std::string_view line);

    // After LOGOUT: the server sends the reply and closes.
    bool finished() const { return finished_; }

private:
    using Words = std::vector<std::string>;
    std::string dispatch(const Words& words);
    std::string get(const Words& words);
    std::string list(const Words& words);
    std::string login(const Words& words);
    std::string primary(const Words& words, const char* granted);
    std::string forcedShutdown(const Words& words);
    std::string setOnce(std::optional<std::string>& field, const Words& words, const char* alreadySet,
                        const char* invalid);

    const CabinetDirectory& directory_;
    NutDeviceCache devices_;
    NutLogins& logins_;
    const std::string client_;
    const std::string version_;
    std::optional<std::string> username_;
    std::optional<std::string> password_;
    std::optional<std::string> loggedInto_;
    std::vector<std::string> primaryOf_;
    bool finished_ = false;
};

}  // namespace rmk40::service
