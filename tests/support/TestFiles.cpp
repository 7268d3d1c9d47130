/*
 * Gives each test its own scratch directory, a scoped change of the current directory, and
 * whole-file byte reads and writes. Failures in constructors, ReadBytes and WriteBytes throw, so a
 * test stops at the cause. Both destructors pass an error_code instead, because an exception
 * leaving a destructor would end the whole test program.
 */
#include "tests/support/TestFiles.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <stdlib.h>

namespace rmk40::test {

TemporaryDirectory::TemporaryDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "rmk40test.XXXXXX").string();
    // mkdtemp replaces the six X in place and creates the directory, so pattern has to be a
    // writable buffer and is the real path only afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory()
{
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

std::vector<std::string> TemporaryDirectory::FileNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

CurrentDirectoryScope::CurrentDirectoryScope(const std::filesystem::path& directory)
    : previous_(std::filesystem::current_path())
{
    std::filesystem::current_path(directory);
}

CurrentDirectoryScope::~CurrentDirectoryScope()
{
    std::error_code error;
    std::filesystem::current_path(previous_, error);
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string ReadBytesIfAny(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // A stream that failed to open yields no characters, so a missing file gives an empty string.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& content)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

}  // namespace rmk40::test
