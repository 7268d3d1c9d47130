/*
 * Renders the exporter's landing page for a port path that contains the characters HTML treats
 * specially, then checks the escaped path, the metrics link and the version text.
 */
#include "exporter/LandingPage.h"

#include <gtest/gtest.h>

namespace rmk40::exporter {
namespace {

TEST(LandingPage, NamesThePortEscapedAndLinksTheMetrics)
{
    const std::string page = LandingPage("/dev/serial/by-id/<usb>&\"x'", "1.0.0");
    EXPECT_NE(page.find("href=\"/metrics\""), std::string::npos);
    EXPECT_NE(page.find("/dev/serial/by-id/&lt;usb&gt;&amp;&quot;x&#39;"), std::string::npos) << page;
    EXPECT_EQ(page.find("<usb>"), std::string::npos) << "a device path never becomes markup";
    EXPECT_NE(page.find("rmk40-exporter 1.0.0"), std::string::npos);
}

}  // namespace
}  // namespace rmk40::exporter
