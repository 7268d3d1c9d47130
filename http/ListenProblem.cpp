/*
 * Chooses the text by errno value in one switch, with `strerror` for each number that has no case.
 */
#include "http/ListenProblem.h"

#include <cerrno>
#include <cstring>

namespace rmk40::http {

std::string ListenProblem(int error)
{
    switch (error) {
    case EADDRINUSE: return "another program listens there already (another exporter on the same port?)";
    case EACCES: return "no permission to listen on that port (ports below 1024 need privileges)";
    case EADDRNOTAVAIL: return "the address is not one of this machine's";
    // No error number was recorded, and `strerror(0)` would read like a success.
    case 0: return "the HTTP server did not start";
    default: return std::strerror(error);
    }
}

}  // namespace rmk40::http
