/*
 * Checks how the command line becomes simulator options: accepted arguments must land in the
 * matching fields, and refused ones must give no result but an error text.
 */
#include "sim/SimOptions.h"

#include <gtest/gtest.h>

namespace rmk40sim {
namespace {

TEST(SimOptionsTest, ParsesAllOptions)
{
    std::string error;
    const auto options = parseSimOptions({"--baud", "9600", "--firmware", "1.0", "--delay", "15", "--link", "/tmp/com1",
                                          "--control", "/tmp/sim.sock", "--no-drift"},
                                         error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->server.baud, 9600);
    EXPECT_EQ(options->server.firmware, "1.0");
    EXPECT_EQ(options->server.answerDelayMs, 15);
    EXPECT_EQ(options->server.linkPath, "/tmp/com1");
    EXPECT_EQ(options->controlPath, "/tmp/sim.sock");
    EXPECT_FALSE(options->server.drift);
    // Options that were not given stay without a value, so a caller can tell them from ones that
    // were set.
    EXPECT_FALSE(options->send);
    EXPECT_FALSE(options->server.serial);

    const auto identity
        = parseSimOptions({"--serial", "NORD-3", "--manufacturer", "Acme Schrank", "--model", "RMK40-S"}, error);
    ASSERT_TRUE(identity) << error;
    EXPECT_EQ(identity->server.serial, "NORD-3");
    EXPECT_EQ(identity->server.manufacturer, "Acme Schrank");
    EXPECT_EQ(identity->server.model, "RMK40-S");

    // --send is accepted here because --control names the socket to use; the same option alone is
    // among the refused cases below.
    const auto client = parseSimOptions({"--control", "/tmp/s", "--send", "temp 30"}, error);
    ASSERT_TRUE(client);
    EXPECT_EQ(client->send, "temp 30");
}

TEST(SimOptionsTest, RejectsBadArguments)
{
    const std::vector<std::vector<std::string>> bad
        = {{"--baud", "1200"}, {"--baud"},       {"--delay", "x"},
           {"--send", "dump"}, {"--frobnicate"}, {"--firmware", ""},
           {"--serial"},       {"--serial", ""}, {"--model", std::string(51, 'x')}};
    for (const auto& args : bad) {
        // A fresh string for each case, so that a message left by an earlier one cannot satisfy
        // the check.
        std::string error;
        EXPECT_FALSE(parseSimOptions(args, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace rmk40sim
