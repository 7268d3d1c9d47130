// The start-up's port: given, chosen in the port dialog, or none for the
// demonstration.

#include "app/main/StartPort.h"
#include "app/main/Unit2.h"

#include <gtest/gtest.h>

namespace rmk40 {
namespace {

TEST(StartPortTest, GivenChosenOrTheDemonstration)
{
    const struct {
        std::optional<std::int32_t> given;
        std::int32_t dialog;
        bool asked;
        std::optional<std::int32_t> port;
    } cases[] = {
        {2, 0, false, 2},  // the command line's port: no dialog
        {std::nullopt, 0, true, 0},
        {std::nullopt, 3, true, 3},
        {std::nullopt, TForm2::NotChosen, true, std::nullopt},  // closed with its close box
    };
    for (const auto& c : cases) {
        bool asked = false;
        const std::optional<std::int32_t> port = StartPort(c.given, [&] {
            asked = true;
            return c.dialog;
        });
        EXPECT_EQ(asked, c.asked) << c.dialog;
        EXPECT_EQ(port, c.port) << c.dialog;
    }
}

}  // namespace
}  // namespace rmk40
