/*
 * Decides whether a login is taken from a peer, judging its address only when neither TLS nor the
 * policy already allows it.
 */
#include "service/web/LoginRule.h"

#include <boost/asio/ip/address.hpp>

namespace rmk40::web {

bool IsLoopback(const std::string& address)
{
    boost::system::error_code error;
    boost::asio::ip::address parsed = boost::asio::ip::make_address(address, error);
    if (error)
        return false;
    if (parsed.is_v6() && parsed.to_v6().is_v4_mapped())
        parsed = boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, parsed.to_v6());
    return parsed.is_loopback();
}

bool LoginAllowed(const WebLoginPolicy& policy, const std::string& peer)
{
    return policy.tls || policy.allowPlainLogin || IsLoopback(peer);
}

}  // namespace rmk40::web
