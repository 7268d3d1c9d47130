#pragma once
// The settings tests' data files and scratch directories.

#include "tests/support/TestFiles.h"

#include <string>

namespace rmk40::test {

// A file of the test data folder.
inline std::string DataFile(const std::string& name)
{
    return std::string(RMK40_SETTINGS_TEST_DATA) + "/" + name;
}

}  // namespace rmk40::test
