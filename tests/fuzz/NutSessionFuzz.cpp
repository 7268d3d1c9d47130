// libFuzzer target: a NUT client's lines through one session, as the server
// hands them over. The input's first byte picks the server: with or without
// users (reading needs none; LOGIN, SET and INSTCMD do), and with STARTTLS
// offered and required or not offered at all (refused). Every line gets a
// reply of whole lines; nothing the client sent may put a CR or NUL into it.

#include "../service/FakeDirectory.h"
#include "FuzzCheck.h"
#include "InputLines.h"

#include "service/NutAccess.h"
#include "service/NutLogins.h"
#include "service/NutSession.h"
#include "service/PasswordHash.h"

#include <string>

using namespace rmk40;
using namespace rmk40::service;

namespace {

// "secret", hashed with few rounds so that a login costs the fuzzer little.
constexpr const char* kSecretHash
    = "$6$rounds=1000$fuzzsalt$VaozQpX6.rHlYgQ8XkQuQwnkNdGdaeCOvmZC4qxWknLh/eg/UKI7XrlNFcouj7"
      "rjYRe.I0VJYPdKlgC8OexQQ0";

std::vector<NutUser> Users()
{
    fuzz::Check(PasswordMatches(kSecretHash, "secret"), "the users' password is theirs");
    auto user = [](std::string name, bool maySet, std::vector<std::string> commands, UpsmonRole upsmon) {
        NutUser made {std::move(name), kSecretHash, maySet, false, std::move(commands), upsmon};
        made.allCommands = made.commands == std::vector<std::string> {"all"};
        return made;
    };
    return {user("board", true, {"all"}, UpsmonRole::None),
            user("fan", false, {"rmk40.output.fan.force"}, UpsmonRole::None),
            user("monuser", false, {}, UpsmonRole::Primary), user("watcher", false, {}, UpsmonRole::Secondary)};
}

test::FakeDirectory& Directory()
{
    static test::FakeDirectory* directory = [] {
        auto* made = new test::FakeDirectory;
        made->set("cab1", test::AnsweringReport("000001100XX0000"), "Nord");
        made->set("cab2", std::make_shared<CabinetReport>());
        return made;
    }();
    return *directory;
}

bool WholeLines(const std::string& reply)
{
    return !reply.empty() && reply.back() == '\n' && reply.find_first_of(std::string("\r\0", 2)) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const std::vector<NutUser> users = Users();
    const bool withUsers = data[0] & 1;
    const bool tlsRequired = data[0] & 2;
    test::FakeDirectory& directory = Directory();
    directory.writes.clear();
    directory.refuseWrites = data[0] & 4;

    NutLogins logins;
    NutAccess access(withUsers ? users : std::vector<NutUser> {}, {tlsRequired, tlsRequired});
    NutSession session(directory, logins, access, "192.0.2.7", "2.02");
    for (const std::string_view line : fuzz::InputLines(data + 1, size - 1)) {
        const std::string reply = session.handle(line);
        // The check waits for the address's turn: the server reads nothing
        // more until then.
        if (session.takeRetryAt())
            break;
        session.takeReplyDelay();
        fuzz::Check(WholeLines(reply), "a reply of whole lines without CR or NUL", reply);
        // After LOGOUT the server closes; after STARTTLS nothing more is
        // read in the clear.
        if (session.finished() || reply == "OK STARTTLS\n")
            break;
    }
    return 0;
}
