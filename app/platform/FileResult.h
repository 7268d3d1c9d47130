#pragma once
// The outcome of a file operation of the program (settings, event log,
// recording, export): success, or the text the operator is shown. The text
// names the file with its folder and, where the system gave a reason, adds it
// in German. Texts are UTF-8.

#include <string>

namespace rmk40 {

class [[nodiscard]] FileResult {
public:
    FileResult() = default;  // success

    // text names what failed ("Kann nicht nach /srv/rmk/RMK40.INI schreiben");
    // a known systemError adds its reason: "...: kein Speicherplatz mehr auf
    // dem Datenträger". 0: no reason.
    static FileResult Failure(const std::string& text, int systemError = 0);

    bool Ok() const noexcept { return !failed_; }
    explicit operator bool() const noexcept { return Ok(); }
    // The operator's text; empty on success.
    const std::string& Text() const noexcept { return text_; }
    int SystemError() const noexcept { return systemError_; }

private:
    bool failed_ = false;
    std::string text_;
    int systemError_ = 0;
};

}  // namespace rmk40
