// libFuzzer target: the simulator's control channel, one command per line, as
// its standard input and control socket take them. Every line must answer
// with "OK" or "ERROR", and the state must still dump afterwards.

#include "FuzzCheck.h"
#include "InputLines.h"

#include "sim/ControlCommand.h"
#include "sim/DeviceModel.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const rmk40sim::TimePoint start {};
    rmk40sim::DeviceModel model(start);
    for (const std::string_view line : rmk40::fuzz::InputLines(data, size)) {
        const std::string answer = rmk40sim::runControlCommand(model, line, start);
        rmk40::fuzz::Check(answer.rfind("OK", 0) == 0 || answer.rfind("ERROR", 0) == 0, "OK or ERROR", answer);
    }
    model.dump(start + std::chrono::hours(1));
    return 0;
}
