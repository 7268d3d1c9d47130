// The main window's tests run set up as the program sets itself up.

#include "app/main/ApplicationSetup.h"

#include <gtest/gtest.h>

namespace {

class ProgramSetUp : public ::testing::Environment {
public:
    void SetUp() override { rmk40::SetUpApplication(); }
};

const ::testing::Environment* const kProgramSetUp = ::testing::AddGlobalTestEnvironment(new ProgramSetUp);

}  // namespace
