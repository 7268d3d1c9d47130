// NutConnection where Debian's libnutclient is not to be had (the Windows
// build): every connection fails at once with that reason, so that a
// nut:// port gives a clear answer rather than none.

#include "cabinet/NutConnection.h"

#include <cerrno>

namespace nut {
class TcpClient { };
}  // namespace nut

namespace rmk40::cabinet {

NutConnection::NutConnection() = default;
NutConnection::~NutConnection() = default;

bool NutConnection::Connect(const NutAddress& address)
{
    address_ = address;
    failure_ = {EPROTONOSUPPORT, {}, address.Name() + ": rmk40d's cabinets are not reachable from this build"};
    return false;
}

void NutConnection::Disconnect()
{
    client_.reset();
}

std::optional<NutValues> NutConnection::List()
{
    return std::nullopt;
}

std::optional<std::string> NutConnection::Get(const std::string&)
{
    return std::nullopt;
}

bool NutConnection::Set(const std::string&, const std::string&)
{
    return false;
}

bool NutConnection::Command(const std::string&)
{
    return false;
}

}  // namespace rmk40::cabinet
