// The identity a cabinet's watch reads at each (re-)initialisation: the
// status first, then every named input, those not in use marked so.

#include "cabinet/CabinetIdentity.h"

#include "tests/support/FakeDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rmk40 {
namespace {

TEST(CabinetIdentityTest, TheStatusComesFirstAndEveryNamedInputIsReadInTheDevicesOrder)
{
    test::FakeDevice device;
    device.SetStatus("000000000000XX0");  // digital inputs 2 and 3 not in use
    device.identity[IdentityField::Firmware] = "2.11";
    device.names[NamedInput::Phase1] = "Einspeisung";
    device.names[NamedInput::Digital3] = "Digital 3 nicht verwendet";
    // The "r" is no hexadecimal digit, so the escape ends at the single byte 0xFC, which must come
    // back unchanged.
    device.names[NamedInput::Door] = "T\xfcr";
    const CabinetIdentity id = ReadCabinetIdentity(device);

    std::vector<std::string> expected {"Status", "Identity", "Identity", "Identity", "Identity"};
    // 8 and 9 are missing: no name request goes out for the two inputs the status marks with X, so
    // twelve names take ten requests.
    for (const int input : {0, 1, 2, 3, 4, 5, 6, 7, 10, 11})
        expected.push_back("ReadName " + std::to_string(input));
    EXPECT_EQ(device.TakeRequests(), expected) << "the library answers the names of inputs not in use itself";

    EXPECT_EQ(id.Firmware, "2.11");
    // A field the device was given no text for stays without an answer instead of turning into an
    // empty text.
    EXPECT_EQ(id.Model, NoAnswer);
    ASSERT_EQ(id.Names.size(), 12u);
    EXPECT_EQ(id.Names.back().Input, NamedInput::Door);
    EXPECT_EQ(id.Names.back().Source, &SourceOf(AlarmSourceKind::Security))
        << "the door goes with the security contact";
    EXPECT_EQ(id.Names.back().Name, "T\xfcr");
    // InUse must be false for exactly these two inputs and true for the other ten.
    for (const NameOfInput& name : id.Names)
        EXPECT_EQ(name.InUse, name.Input != NamedInput::Digital2 && name.Input != NamedInput::Digital3)
            << static_cast<int>(name.Input);
    ASSERT_NE(id.Of(SourceOf(AlarmSourceKind::DigitalInput, 3)), nullptr);
    // An input not in use keeps its entry and its name, although no request for it was seen above.
    EXPECT_EQ(id.Of(SourceOf(AlarmSourceKind::DigitalInput, 3))->Name, "Digital 3 nicht verwendet");
    EXPECT_EQ(id.Of(SourceOf(AlarmSourceKind::Phase, 1))->Name, "Einspeisung");
    EXPECT_EQ(id.Of(SourceOf(AlarmSourceKind::Temperature)), nullptr) << "no name on the device";
}

}  // namespace
}  // namespace rmk40
