#pragma once

#include <stdexcept>
#include <string>

namespace rmk40 {

// A settings-file error. The message is the text shown in the program's error
// box, in Windows-1252 bytes like every other text of the settings layer.
class SettingsError : public std::runtime_error {
public:
    explicit SettingsError(const std::string& message) : std::runtime_error(message) { }
};

// "Kann nicht nach %s schreiben" with the settings path filled in.
std::string WriteFailureMessage(const std::string& path);

}  // namespace rmk40
