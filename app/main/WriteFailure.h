#pragma once
// Why a write to the cabinet failed, in German for the board's message: the
// devices say it in English, with an errno-like code where they have one.

#include "cabinet/Device.h"

#include <QString>

namespace rmk40 {

QString WriteFailureText(const Device::Failure& failure);

}  // namespace rmk40
