#pragma once
// The input names as a cabinet answers them, read in the order a front end
// shows them (the board's, the dialogs'): one request per named input.

#include "cabinet/Device.h"

#include <span>
#include <string>
#include <vector>

namespace rmk40 {

struct AnsweredName {
    const AlarmSource* Source;
    Answer<std::string> Name;
};

// Sources without a named input are left out.
std::vector<AnsweredName> ReadNames(Device& cabinet, std::span<const AlarmSource* const> order);

}  // namespace rmk40
