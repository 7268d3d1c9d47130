#include "tools/ctl/ConnectFailure.h"

namespace rmk40::ctl {

std::string ConnectFailure(int com)
{
    return "no RMK40 answers on COM" + std::to_string(com);
}

}  // namespace rmk40::ctl
