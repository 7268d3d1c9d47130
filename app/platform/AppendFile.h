#pragma once
// A text file of the program opened for one burst of appends (the event
// log's lines, a recording line) or written anew (a clear). A write goes in
// whole or not at all: what a failed write left (a full disk may take part of
// it) is cut off again, so the file keeps whole lines only. Failures give the
// system's errno, for the operator's message (FileResult); 0 is success.
// Without Qt: the descriptor's own errors are the reasons told.

#include <string>
#include <string_view>

namespace rmk40 {

class AppendFile {
public:
    enum class Open {
        Existing,       // a missing file fails (ENOENT)
        CreateMissing,  // a missing file is created
        CreateNew,      // only a file that is not there yet (EEXIST otherwise)
        Anew,           // an existing file is emptied, a missing one created
    };

    AppendFile() = default;
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;
    ~AppendFile();

    // New files get 0666 less the umask.
    int OpenFile(const std::string& path, Open how);
    bool IsOpen() const { return descriptor_ >= 0; }
    // Appends all of bytes, or cuts back what of them the file took.
    int Append(std::string_view bytes);
    int Close();

private:
    int descriptor_ = -1;
};

// Empties the file at path (creating it when missing) and writes bytes.
int WriteFileAnew(const std::string& path, std::string_view bytes);

}  // namespace rmk40
