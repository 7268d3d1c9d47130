#pragma once
// The outcome of a file operation of the program (settings, event log,
// recording, export): success, or the text the operator is shown. The text
// names the file with its folder and, where the system gave a reason, adds it
// in German; the window shows it in the operator's language
// (ShownFileResult.h). Texts are UTF-8.

#include <string>

namespace rmk40 {

class [[nodiscard]] FileResult {
public:
    // What failed: a file not written or not opened, or a text of its own.
    enum class Kind { Other, CannotWrite, CannotOpen };

    FileResult() = default;  // success

    // text names what failed; a known systemError adds its reason:
    // "...: kein Speicherplatz mehr auf dem Datenträger". 0: no reason.
    static FileResult Failure(const std::string& text, int systemError = 0);
    // "Kann nicht nach /srv/rmk/RMK40.INI schreiben", with the reason as above.
    static FileResult CannotWrite(const std::string& path, int systemError = 0);
    // "Kann Datei /srv/rmk/RMK40ERR.LOG nicht öffnen", with the reason.
    static FileResult CannotOpen(const std::string& path, int systemError = 0);
    // The German text of a kind but Other, with %1 for the path.
    static const char* TextOf(Kind kind);

    bool Ok() const noexcept { return !failed_; }
    explicit operator bool() const noexcept { return Ok(); }
    // The operator's text; empty on success.
    const std::string& Text() const noexcept { return text_; }
    int SystemError() const noexcept { return systemError_; }
    Kind What() const noexcept { return kind_; }
    // The file's path for CannotWrite and CannotOpen, else the text without
    // the reason.
    const std::string& Subject() const noexcept { return subject_; }

private:
    static FileResult Made(Kind kind, const std::string& subject, int systemError);

    bool failed_ = false;
    Kind kind_ = Kind::Other;
    std::string subject_;
    std::string text_;
    int systemError_ = 0;
};

}  // namespace rmk40
