// The port dialog says in German why a port does not open; rmk40ctl keeps
// the library's English.

#include "app/main/PortReasons.h"
#include "cabinet/SystemReason.h"
#include "tests/support/AccessibleTree.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace rmk40::test {
namespace {

TEST(PortReasons, TheErrorsOfAPortThatIsThereAreSaidInGerman)
{
    // Both permission errors add the question about the dialout group, and EBUSY and EWOULDBLOCK
    // share one text. ENOTTY is stated without a hint.
    const struct {
        int error;
        QString text;
    } cases[] = {
        {EACCES, QStringLiteral("/dev/ttyUSB0: Keine Berechtigung \u2014 ist der Benutzer in der Gruppe dialout?")},
        {EPERM, QStringLiteral("/dev/ttyUSB0: Vorgang nicht erlaubt \u2014 ist der Benutzer in der Gruppe dialout?")},
        {EBUSY, QStringLiteral("/dev/ttyUSB0: Gerät belegt \u2014 ein anderes Programm hält die Schnittstelle")},
        {EWOULDBLOCK, QStringLiteral("/dev/ttyUSB0: Gerät belegt \u2014 ein anderes Programm hält die Schnittstelle")},
        {ENOTTY, QStringLiteral("/dev/ttyUSB0: Keine serielle Schnittstelle")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortReasonText("/dev/ttyUSB0", c.error), c.text) << c.error;
}

TEST(PortReasons, AServedCabinetsRefusalNamesWhatItsLoginNeeds)
{
    // The same EACCES that asks about the dialout group for a device path must ask for user and
    // password here, so the form of the port name selects the hint.
    const std::string port = "nut://leitstand@rmk40d.site/cab1";
    EXPECT_EQ(PortReasonText(port, EACCES),
              QString::fromStdString(port)
                  + QStringLiteral(": Keine Berechtigung \u2014 Benutzer und Passwort prüfen (RMK40_NUT_PASSWORD oder "
                                   "~/.config/rmk40/nut-credentials)"));
    // For EINVAL the reason comes from SystemReasonText, and the expected address form is appended
    // to it.
    EXPECT_EQ(PortReasonText(port, EINVAL),
              QString::fromStdString(port) + QStringLiteral(": ") + QString::fromStdString(SystemReasonText(EINVAL))
                  + QStringLiteral(" \u2014 nut://[Benutzer@]Host[:Port]/Schrank"));
}

// EXDEV stands for errors without a text of their own. The expectation is built with strerror at
// run time, so it follows the system's wording and locale instead of fixing a sentence; the port
// name still leads.
TEST(PortReasons, AnotherErrorKeepsTheSystemsText)
{
    EXPECT_EQ(PortReasonText("/dev/ttyUSB0", EXDEV),
              QStringLiteral("/dev/ttyUSB0: ") + QString::fromLocal8Bit(std::strerror(EXDEV)));
}

}  // namespace
}  // namespace rmk40::test
