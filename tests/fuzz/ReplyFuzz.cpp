// libFuzzer target: arbitrary device answers, in arbitrary pieces, through
// the value reply, the acknowledgement wait and the alarm-list compaction.
// Whatever arrives, no buffer may be overrun and every text must end.

#include "../driver/FakePort.h"

#include "driver/include/rmk40.h"

#include <cstring>

using namespace rmk40;
using namespace rmk40::test;

namespace {

// The first byte picks where the answer splits and how late each part comes.
std::vector<std::pair<int, std::string>> Chunks(const uint8_t* data, size_t size)
{
    if (size == 0)
        return {};
    const size_t split = data[0] % (size);
    const int late = data[0] >> 4;
    const std::string answer(reinterpret_cast<const char*>(data + 1), size - 1);
    return {{1, answer.substr(0, split)}, {1 + late, answer.substr(std::min(split, answer.size()))}};
}

void CheckTerminated(const char* text, size_t capacity)
{
    if (std::memchr(text, '\0', capacity) == nullptr)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FakePort port;
    port = FakePort {};
    UsePortLayer(&port);
    DriverState& s = Driver();
    s.PortHandle = port.OpenPort(0, 128, 128);
    port.ConfigurePort(s.PortHandle, 2400);

    const auto chunks = Chunks(data, size);
    port.device = [&](const std::string&, int32_t) { return chunks; };

    CheckTerminated(RMK40GetAlarms(), sizeof s.StatusBuffer);
    CheckTerminated(RMK40GetSoftVer(), sizeof s.ValueBuffer);
    RMK40GetTemp();
    RMK40TempFan(9);
    RMK40PhaseName(1, "");
    RMK40SetFanStatus();
    CheckTerminated(RMK40DoorName(""), sizeof s.ValueBuffer);
    UsePortLayer(nullptr);
    return 0;
}
