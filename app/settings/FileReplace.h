#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace rmk40 {

// Points in a file replacement where a test can step in, for instance to stop
// the process after the new content is complete but before it takes the old
// file's place.
struct FileReplaceHooks {
    // Called with the temporary file's path once it holds the whole new
    // content and is flushed to disk, just before it is renamed over the target.
    std::function<void(const std::string& temporaryPath)> AfterTemporaryWritten;
};

// A replacement written in parts (an export too large to hold at once): the
// parts go into a new file beside the target (targetPath + ".<pid>.<n>.tmp"),
// and Commit flushes it and renames it over the target in one step. Without
// a Commit that succeeds (a failure, a cancel) the temporary file goes with
// the object and the target is untouched.
class FileReplacement {
public:
    explicit FileReplacement(std::string targetPath);
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement();

    bool Write(std::string_view part);
    // mode, when given, becomes the new file's permission bits (those of the
    // file it replaces); otherwise the process's default applies.
    bool Commit(std::optional<mode_t> mode, const FileReplaceHooks& hooks = {});
    // The errno of the step that failed first; 0 while none did.
    int SystemError() const { return error_; }

private:
    bool Failed();
    bool CloseDescriptor();

    std::string target_;
    std::string path_;
    int descriptor_ = -1;
    bool created_ = false;
    bool renamed_ = false;
    int error_ = 0;
};

// Replaces the file at targetPath by content without ever leaving a partial
// file there: the content goes into a new file beside the target
// (targetPath + ".<pid>.<n>.tmp"), is flushed, and is then renamed over the
// target in one step. mode, when given, becomes the new file's permission bits
// (those of the file it replaces); otherwise the process's default applies.
// False when any step fails; the temporary file is then removed, the target
// is untouched, and systemError (when given) holds the step's errno. An
// exception from a hook also removes the temporary file and passes on.
bool ReplaceFileAtomically(const std::string& targetPath, std::string_view content, std::optional<mode_t> mode,
                           const FileReplaceHooks& hooks = {}, int* systemError = nullptr);

// Removes the temporary files that replacements of targetPath left behind
// when the process was killed before the rename: those of this process and of
// processes that no longer run. A replacement still under way in another
// running process keeps its file. Reports nothing.
void RemoveStrayTemporaryFiles(const std::string& targetPath);

}  // namespace rmk40
