#pragma once
// Scratch directories and whole-file reads and writes for tests.

#include <filesystem>
#include <string>
#include <vector>

namespace rmk40::test {

// A fresh directory under the system's temporary directory, removed with all
// it holds when the object goes.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    ~TemporaryDirectory();

    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // Names of the files in the directory, sorted.
    std::vector<std::string> FileNames() const;

private:
    std::filesystem::path path_;
};

// Makes directory the current directory and restores the previous one.
class CurrentDirectoryScope {
public:
    explicit CurrentDirectoryScope(const std::filesystem::path& directory);
    CurrentDirectoryScope(const CurrentDirectoryScope&) = delete;
    CurrentDirectoryScope& operator=(const CurrentDirectoryScope&) = delete;
    ~CurrentDirectoryScope();

private:
    std::filesystem::path previous_;
};

std::string ReadBytes(const std::string& path);
// The same for a file that may not be there yet (a log): then nothing.
std::string ReadBytesIfAny(const std::string& path);
void WriteBytes(const std::string& path, const std::string& content);

}  // namespace rmk40::test
