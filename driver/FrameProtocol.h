#pragma once
// Request frames, acknowledgements and value replies on top of the port layer.

#include "driver/rmk40drv.h"

namespace rmk40 {

// Builds the frame in RequestBuffer; false (and an empty buffer) when the
// frame would not fit its 63 characters.
bool BuildRequest(DriverState& s, char command, const char* parameterId, const char* data);
void DiscardInput(DriverState& s);
void SendRequest(DriverState& s);
bool WaitAck(DriverState& s);
const char* ReadValue(DriverState& s);
// Puts the text between double quotes into QuoteBuffer, cut to fit.
const char* QuoteText(DriverState& s, const char* text);

int32_t PollInterval(const DriverState& s);
// The pause of one poll in microseconds: PollInterval, or at speeds where that
// rounds down to 0, one character time so that a poll still lets time pass.
int32_t PollPauseMicros(const DriverState& s);
int32_t LineTimeMicros(const DriverState& s, int32_t characters);

bool PortOpen(const DriverState& s);

}  // namespace rmk40
