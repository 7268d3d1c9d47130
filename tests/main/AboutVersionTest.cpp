// The about box and --version tell the same release.

#include "app/main/uber.h"

#include "ProgramVersion.h"
#include "tests/support/FindControl.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace rmk40 {
namespace {

TEST(AboutVersionTest, AboutBoxShowsTheProgramVersion)
{
    Tueber about;
    const auto* version = test::FindControl<QLabel>(about, "Version");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), QStringLiteral("Version ") + QString::fromLatin1(kProgramVersion));
}

}  // namespace
}  // namespace rmk40
