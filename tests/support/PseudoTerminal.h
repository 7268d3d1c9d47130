#pragma once
// A pseudo-terminal for the port tests: the test keeps the master side, and
// the slave's path stands in for a serial device.

#include <fcntl.h>
#include <stdlib.h>
#include <string>

namespace rmk40::test {

// The master's descriptor (and the slave's path), or -1.
inline int OpenPseudoTerminal(std::string& slavePath)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        return -1;
    slavePath = ::ptsname(master);
    return master;
}

}  // namespace rmk40::test
