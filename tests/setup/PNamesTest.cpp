// The input-names dialog: the name cache in demonstration mode, the device's
// names with a device, absent inputs and the length limits.

#include "DialogControls.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/SimulatorFixture.h"
#include "tests/support/SourceSettings.h"

#include "app/settings/MonitorSettings.h"
#include "app/settings/TextBuffer.h"
#include "app/setup/PNames.h"
#include "cabinet/DemoDevice.h"
#include "cabinet/LibraryDevice.h"

#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace rmk40::test {
namespace {

// Shares the dialog and both devices between the demo tests and the simulator tests. The demo
// device is given settings.Names, the name cache, while the form is built without the settings.
// settings and cycle must come before demo, which is constructed from them.
template <typename Base>
class NamesDialog : public Base {
protected:
    MonitorSettings settings;
    LibraryDevice device;
    std::int32_t cycle = 40;
    DemoDevice demo {cycle, settings.Names, {&settings.TempFan, &settings.TempAlarm, &settings.HumAlarm}};
    TPName form;
};

using DemoNames = NamesDialog<::testing::Test>;

class DeviceNames : public NamesDialog<SimulatorFixture> {
protected:
    // The dialog's own device, on the simulator as COM1.
    void SetUp() override
    {
        SimulatorFixture::SetUp();
        // A fatal failure in SetUp skips the test body, so no test runs against a device that did
        // not open.
        ASSERT_TRUE(this->device.Open(0)) << this->device.Reason();
    }

    // Shows the dialog and runs the steps in it once it shows what read()
    // expects. The dialog reads the device once as it opens; on a busy
    // machine a reply can be lost, and the dialog is then left with its
    // abort button and opened again, for up to 30 s.
    bool ShowNamesOnceRead(const std::function<bool()>& read, const std::function<void()>& steps)
    {
        // One deadline covers all attempts. Once it has passed, the steps run even if read() is
        // still false, so the test fails on its own expectations and shows which text was missing
        // instead of looping on.
        QDeadlineTimer deadline(30000);
        for (;;) {
            bool ran = false;
            WhileModal attempt(form, [&] {
                if (!read() && !deadline.hasExpired()) {
                    Click(form, "BitBtn2");
                    return;
                }
                // The result of ShowNames alone cannot tell an abandoned attempt from steps that
                // end with the abort button, as both give false. This flag separates them.
                ran = true;
                steps();
            });
            // Blocks until the dialog closes. The attempt's steps run inside this call, so ran is
            // settled when it returns.
            const bool result = form.ShowNames(device);
            if (ran)
                return result;
        }
    }
};

// Ties an edit to its place in the name cache and to the text it holds before anyone types.
struct CachedEdit {
    const char* edit;
    test::Kind kind;
    int number;
    const char* designText;  // Windows-1252
};

// SecName and DoorName have no row here, so the loops over this table do not cover them. The demo
// test checks their texts in the dialog instead.
const CachedEdit kCachedEdits[] = {
    {"P1Name", test::Kind::Phase, 1, "Phase 1"},
    {"P2Name", test::Kind::Phase, 2, "Phase 2"},
    {"P3Name", test::Kind::Phase, 3, "Phase 3 nicht verwendet"},
    {"D1Name", test::Kind::DigitalInput, 1, "Rauchgas-Melder"},
    {"D2Name", test::Kind::DigitalInput, 2, "Bewegungsmelder"},
    {"D3Name", test::Kind::DigitalInput, 3, "Containert\xfcr"},
    {"B1Name", test::Kind::UpsBattery, 1, "APC-Battery"},
    {"M1Name", test::Kind::UpsMains, 1, "Phase 1 mit Tr.-Schutz"},
    {"B2Name", test::Kind::UpsBattery, 2, "Talvorn-Battery"},
    {"M2Name", test::Kind::UpsMains, 2, "Phase 2 mit FI-Schutz"},
};

TEST_F(DemoNames, SetzenFillsTheNameCacheFromTheEdits)
{
    // Just one edit is retyped. The others must reach the cache with their design texts, among
    // them P3Name, which is disabled but stored all the same.
    WhileModal steps(form, [&] {
        EXPECT_FALSE(Edit(form, "P3Name").isEnabled());
        EXPECT_EQ(Edit(form, "SecName").text(), QStringLiteral("Code-Schloß"));
        EXPECT_EQ(Edit(form, "DoorName").text(), QStringLiteral("Front-Türkontakt"));
        Retype(Edit(form, "D1Name"), QStringLiteral("Brandmelder Süd"));
        Click(form, "NameSet");
    });
    EXPECT_TRUE(form.ShowNames(demo));
    EXPECT_TRUE(steps.Ran());
    for (const CachedEdit& c : kCachedEdits) {
        // The literal is split because d is a hexadecimal digit: written together, \xfcd would be
        // read as one escape. In "Containert\xfcr" the r ends the escape by itself.
        const std::string expected = std::string_view(c.edit) == "D1Name" ? "Brandmelder S\xfc"
                                                                            "d"
                                                                          : c.designText;
        EXPECT_EQ(TextOf(test::CachedName(settings, c.kind, c.number)), expected) << c.edit;
    }
}

TEST_F(DemoNames, NamesStopAtTheCachesLength)
{
    // The first 31 characters end with the N of Nord. The text is plain ASCII, so its UTF-8 form
    // compares equal to the Windows-1252 bytes in the cache.
    const QString tooLong = QStringLiteral("Bewegungsmelder im Serverraum Nord-Ost");  // 38 characters
    WhileModal steps(form, [&] {
        Retype(Edit(form, "D2Name"), tooLong);
        EXPECT_EQ(Edit(form, "D2Name").text(), tooLong.left(31));
        Click(form, "NameSet");
    });
    EXPECT_TRUE(form.ShowNames(demo));
    EXPECT_EQ(TextOf(test::CachedName(settings, test::Kind::DigitalInput, 2)), tooLong.left(31).toStdString());
}

TEST_F(DemoNames, AbortKeepsTheCacheButTheTypedTextStays)
{
    // A known name in the cache gives the abort something to leave alone; against an empty cache
    // the check would say less.
    CopyText(test::CachedName(settings, test::Kind::DigitalInput, 1), "Rauchgas-Melder");
    for (const AbortBy by : {AbortBy::Button, AbortBy::Escape}) {
        // The text differs for the two ways of aborting, so the second round cannot pass on text
        // left over from the first.
        const QString typed = QStringLiteral("Brandmelder %1").arg(NameOf(by));
        WhileModal first(form, [&] {
            Retype(Edit(form, "D1Name"), typed);
            Abort(form, "BitBtn2", by);
        });
        EXPECT_FALSE(form.ShowNames(demo)) << NameOf(by);
        EXPECT_EQ(TextOf(test::CachedName(settings, test::Kind::DigitalInput, 1)), "Rauchgas-Melder") << NameOf(by);

        // Showing the same form again does not bring the cached name back: the edit still holds
        // what was typed before the abort.
        WhileModal second(form, [&] {
            EXPECT_EQ(Edit(form, "D1Name").text(), typed) << NameOf(by);
            Click(form, "BitBtn2");
        });
        EXPECT_FALSE(form.ShowNames(demo));
        EXPECT_TRUE(second.Ran());
    }
}

TEST_F(DeviceNames, NamesAreWrittenToTheDeviceAndReadBack)
{
    Sim("name 1201 Einspeisung L1");
    Sim("name 1212 Containert\xfcr");
    // DoorName tells a real reply from the design text: the form starts with "Front-Türkontakt",
    // the device answers "Türkontakt". P1Name and D3Name wait for the two names set above.
    const auto read = [&] {
        return Edit(form, "P1Name").text() == QStringLiteral("Einspeisung L1")
            && Edit(form, "D3Name").text() == QStringLiteral("Containertür")
            && Edit(form, "DoorName").text() == QStringLiteral("Türkontakt");
    };
    bool ran = false;
    const bool set = ShowNamesOnceRead(read, [&] {
        ran = true;
        EXPECT_EQ(Edit(form, "P1Name").text(), QStringLiteral("Einspeisung L1"));
        EXPECT_EQ(Edit(form, "D3Name").text(), QStringLiteral("Containertür"));
        EXPECT_EQ(Edit(form, "DoorName").text(), QStringLiteral("Türkontakt"));
        EXPECT_EQ(Edit(form, "P1Name").maxLength(), DeviceNameLimit);
        Retype(Edit(form, "P1Name"), QStringLiteral("Netz L1"));
        Retype(Edit(form, "D1Name"), QStringLiteral("Rauchgas-Melder Süd"));
        Retype(Edit(form, "SecName"), QStringLiteral("Code-Schloß"));
        Edit(form, "M2Name").clear();  // an empty edit reads the device's name
        Click(form, "NameSet");
    });
    EXPECT_TRUE(set);
    EXPECT_TRUE(ran);
    // The dump gives the device's own bytes in Windows-1252, so umlauts and ß are compared as
    // single bytes here and as QString in the edits further down.
    EXPECT_EQ(Dumped("name.1201"), "Netz L1");
    EXPECT_EQ(Dumped("name.1210"),
              "Rauchgas-Melder S\xfc"
              "d");
    EXPECT_EQ(Dumped("name.1213"), "Code-Schlo\xdf");
    // The cleared edit did not erase the name: the device still has its own, and the edit is
    // filled from it.
    EXPECT_EQ(Dumped("name.1207"), "USV 2 Netz");
    EXPECT_EQ(Edit(form, "M2Name").text(), QStringLiteral("USV 2 Netz"));
    EXPECT_EQ(Edit(form, "D1Name").text(), QStringLiteral("Rauchgas-Melder Süd"));
    for (const CachedEdit& c : kCachedEdits)
        EXPECT_EQ(TextOf(test::CachedName(settings, c.kind, c.number)), "")
            << c.edit;  // the cache is not used with a device
}

TEST_F(DeviceNames, AbsentInputsAreDisabledAndShowTheNotUsedText)
{
    Sim("unused digital2");
    // P3Name must be disabled as well, although this test marks just digital2 as unused. The
    // simulator's phase 3 is not in use until a command says so.
    const auto absentRead = [&] {
        return !Edit(form, "P3Name").isEnabled() && !Edit(form, "D2Name").isEnabled()
            && Edit(form, "D2Name").text() == QStringLiteral("Digital 2 nicht verwendet");
    };
    const bool set = ShowNamesOnceRead(absentRead, [&] {
        EXPECT_FALSE(Edit(form, "P3Name").isEnabled());
        EXPECT_EQ(Edit(form, "P3Name").text(), QStringLiteral("Phase 3 nicht verwendet"));
        EXPECT_FALSE(Edit(form, "D2Name").isEnabled());
        EXPECT_EQ(Edit(form, "D2Name").text(), QStringLiteral("Digital 2 nicht verwendet"));
        for (const char* present :
             {"P1Name", "P2Name", "D1Name", "D3Name", "B1Name", "M1Name", "B2Name", "M2Name", "SecName", "DoorName"})
            EXPECT_TRUE(Edit(form, present).isEnabled()) << present;
        Click(form, "NameSet");
    });
    EXPECT_TRUE(set);
    // The not-used text is sent as well; the device refuses it, so the edit empties.
    EXPECT_EQ(Edit(form, "P3Name").text(), QString());
    // The refused text left the device's own name in place, which is why that name can be shown
    // once phase 3 is in use again.
    EXPECT_EQ(Dumped("name.1203"), "Phase 3 Hauptverteiler");

    Sim("used phase3 digital2");
    // Waits for the text of D2Name but not for its enabled state, because that edit stays disabled
    // on this form and the wait would run to the deadline.
    const auto usedRead = [&] {
        return Edit(form, "P3Name").isEnabled()
            && Edit(form, "P3Name").text() == QStringLiteral("Phase 3 Hauptverteiler")
            && Edit(form, "D2Name").text() == QStringLiteral("Bewegungsmelder");
    };
    bool ran = false;
    const bool setAgain = ShowNamesOnceRead(usedRead, [&] {
        ran = true;
        EXPECT_TRUE(Edit(form, "P3Name").isEnabled());
        EXPECT_EQ(Edit(form, "P3Name").text(), QStringLiteral("Phase 3 Hauptverteiler"));
        EXPECT_FALSE(Edit(form, "D2Name").isEnabled());  // no other edit is enabled again
        EXPECT_EQ(Edit(form, "D2Name").text(), QStringLiteral("Bewegungsmelder"));
        Click(form, "BitBtn2");
    });
    EXPECT_FALSE(setAgain);
    EXPECT_TRUE(ran);
}

TEST_F(DeviceNames, LongNamesAreCutToWhatTheDeviceTakes)
{
    const QString tooLong = QStringLiteral("Digitaleingang 1 - Rauchgasmelder im Serverraum Nord");  // 52
    // No step here depends on a name read from the device, so a single showing is enough and the
    // retry helper is not needed.
    WhileModal steps(form, [&] {
        Retype(Edit(form, "D1Name"), tooLong);
        Click(form, "NameSet");
    });
    EXPECT_TRUE(form.ShowNames(device));
    EXPECT_EQ(Dumped("name.1210"), tooLong.left(DeviceNameLimit).toStdString());
    // The edit and the device must agree on the cut text; a mismatch would mean that the dialog
    // shows a name the device does not hold.
    EXPECT_EQ(Edit(form, "D1Name").text(), tooLong.left(DeviceNameLimit));
}

}  // namespace
}  // namespace rmk40::test
