/*
 * Exercises TIniFile on real files in a temporary directory: a test puts bytes in place, reads or
 * writes through the class and compares the returned values or the bytes left in the file. The
 * fixture supplies one path and one reader bound to it, and two parameterised suites derived from
 * it run tables of integer and switch texts. The later tests turn to writing: number encoding,
 * replacement in place, refused targets, symbolic links and batches. Because whole contents are
 * compared, line endings, spacing and letter case count as part of the result.
 */
#include "app/settings/TIniFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "SettingsTestData.h"

namespace rmk40 {
namespace {

class TIniFileTest : public testing::Test {
protected:
    void WriteFile(const std::string& content) { test::WriteBytes(path_, content); }
    std::string FileContent() const { return test::ReadBytes(path_); }

    // The order of these members matters: path_ is built from directory_ and ini_ from path_, so
    // moving one up would use another before it is constructed. The fixture creates no INI file
    // itself; a test that needs one writes it.
    test::TemporaryDirectory directory_;
    std::string path_ = directory_.File("RMK40.INI");
    TIniFile ini_ {path_};
};

TEST_F(TIniFileTest, MissingFileSectionOrKeyGivesTheDefault)
{
    // No file exists yet for these three reads. The same ini_ must find the value once the file is
    // written, so it may not hold on to an earlier miss.
    EXPECT_EQ(ini_.ReadString("A", "Key", "fallback"), "fallback");
    EXPECT_EQ(ini_.ReadInteger("A", "Key", -7), -7);
    EXPECT_TRUE(ini_.ReadBool("A", "Key", true));
    WriteFile("[A]\r\nKey=value\r\n");
    EXPECT_EQ(ini_.ReadString("B", "Key", "fallback"), "fallback");
    EXPECT_EQ(ini_.ReadString("A", "Other", "fallback"), "fallback");
    // Section and key are matched without regard to case, so "a" and "KEY" reach the entry [A]
    // Key.
    EXPECT_EQ(ini_.ReadString("a", "KEY", "fallback"), "value");
}

TEST_F(TIniFileTest, ValuesAreCutTo1023Characters)
{
    std::string longValue;
    // The letters cycle through the alphabet, so a cut at the wrong end would differ from the
    // expected text and not just in length.
    for (int i = 0; i < 2000; ++i)
        longValue += static_cast<char>('a' + i % 26);
    WriteFile("[A]\r\nKey=" + longValue + "\r\n");
    EXPECT_EQ(ini_.ReadString("A", "Key", ""), longValue.substr(0, 1023));
    // The limit applies to the returned default as well as to text from the file.
    EXPECT_EQ(ini_.ReadString("A", "Absent", longValue), longValue.substr(0, 1023));
}

struct IntegerCase {
    const char* Value;
    std::int32_t Expected;
};

class ReadIntegerTest : public TIniFileTest, public testing::WithParamInterface<IntegerCase> { };

// What reading adds to the conversion (tabled in ProfileIntegerTest): the
// "0x" prefix, and the default for a refused text. The default -99 tells a
// refused text apart from a text that reads as 0.
TEST_P(ReadIntegerTest, ReadsTheValueOrTheDefault)
{
    WriteFile(std::string("[RMK40 Grenzwerte]\r\nTempFan=") + GetParam().Value + "\r\n");
    EXPECT_EQ(ini_.ReadInteger("RMK40 Grenzwerte", "TempFan", -99), GetParam().Expected)
        << "TempFan=" << GetParam().Value;
}

// "0X1f" is 1 * 16 + 15 = 31. A bare prefix, trailing letters and an empty value are refused, and
// so is 0x80000000, which is 2147483648 and one more than std::int32_t can hold.
INSTANTIATE_TEST_SUITE_P(Cases, ReadIntegerTest,
                         testing::Values(IntegerCase {"3", 3}, IntegerCase {"0x3", 3}, IntegerCase {"0X1f", 31},
                                         IntegerCase {"0x", -99}, IntegerCase {"3a", -99}, IntegerCase {"", -99},
                                         IntegerCase {"0x80000000", -99}));

struct BoolCase {
    const char* Value;
    bool Default;
    bool Expected;
};

class ReadBoolTest : public TIniFileTest, public testing::WithParamInterface<BoolCase> { };

TEST_P(ReadBoolTest, NonZeroIsTrueUnconvertibleIsTheDefault)
{
    WriteFile(std::string("[RMK40 Mitschnitt]\r\nTemp=") + GetParam().Value + "\r\n");
    EXPECT_EQ(ini_.ReadBool("RMK40 Mitschnitt", "Temp", GetParam().Default), GetParam().Expected)
        << "Temp=" << GetParam().Value << " default " << GetParam().Default;
}

// The convertible rows use the default opposite to the expected result, so returning the default
// cannot pass. "yes" appears with both defaults to show that the result follows the default.
INSTANTIATE_TEST_SUITE_P(Cases, ReadBoolTest,
                         testing::Values(BoolCase {"2", false, true}, BoolCase {"-1", false, true},
                                         BoolCase {"1", false, true}, BoolCase {"0", true, false},
                                         BoolCase {"yes", false, false}, BoolCase {"yes", true, true},
                                         BoolCase {"", true, true}));

TEST_F(TIniFileTest, WritesEncodeIntegersAndBooleansAsDecimalText)
{
    // The lowest 32-bit value is computed because 2147483648 does not fit an int literal before
    // the minus sign is applied.
    EXPECT_TRUE(ini_.WriteInteger("A", "Negative", -2147483647 - 1));
    EXPECT_TRUE(ini_.WriteInteger("A", "Plain", 7));
    EXPECT_TRUE(ini_.WriteBool("A", "Yes", true));
    EXPECT_TRUE(ini_.WriteBool("A", "No", false));
    // The literal is split after \xFC because the following f would otherwise be read as another
    // hex digit.
    EXPECT_TRUE(ini_.WriteString("A", "Text",
                                 "C:\\Pr\xFC"
                                 "f\\x.bat"));
    EXPECT_EQ(FileContent(),
              "[A]\r\nNegative=-2147483648\r\nPlain=7\r\nYes=1\r\nNo=0\r\nText=C:\\Pr\xFC"
              "f\\x.bat\r\n");
}

TEST_F(TIniFileTest, WriteReplacesInPlaceAndKeepsTheFileMode)
{
    WriteFile("; x\n[a]\nkey = 1\n[b]\n");
    ASSERT_EQ(chmod(path_.c_str(), 0640), 0);
    EXPECT_TRUE(ini_.WriteInteger("A", "KEY", 25));
    // Only the value changes from 1 to 25: the stored spelling, the blanks around the equals sign,
    // the bare line feeds and the neighbouring lines stay.
    EXPECT_EQ(FileContent(), "; x\n[a]\nkey = 25\n[b]\n");
    struct stat status { };
    ASSERT_EQ(stat(path_.c_str(), &status), 0);
    // The mask drops the file type bits from st_mode and leaves the permission bits for the
    // comparison.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(TIniFileTest, ReadOnlyFileIsRefusedAndLeftAsItWas)
{
    const std::string before = "[A]\r\nKey=old\r\n";
    WriteFile(before);
    ASSERT_EQ(chmod(path_.c_str(), 0444), 0);
    const FileResult written = ini_.WriteString("A", "Key", "new");
    EXPECT_FALSE(written);
    EXPECT_EQ(written.Text(), "Kann nicht nach " + path_ + " schreiben");
    EXPECT_EQ(FileContent(), before);
    // The listing shows that a refused write leaves no extra file beside the INI file.
    EXPECT_EQ(directory_.FileNames(), std::vector<std::string> {"RMK40.INI"});
}

TEST_F(TIniFileTest, PathThatIsNoFileIsRefused)
{
    std::filesystem::create_directory(path_);
    EXPECT_EQ(ini_.ReadString("A", "Key", "d"), "d");
    const FileResult written = ini_.WriteString("A", "Key", "v");
    EXPECT_EQ(written.Text(), "Kann nicht nach " + path_ + " schreiben");
    EXPECT_TRUE(std::filesystem::is_directory(path_));
}

TEST_F(TIniFileTest, FileInAMissingFolderCannotBeWritten)
{
    const TIniFile ini(directory_.File("missing/RMK40.INI"));
    const FileResult written = ini.WriteString("A", "Key", "v");
    EXPECT_EQ(written.Text(),
              "Kann nicht nach " + directory_.File("missing/RMK40.INI")
                  + " schreiben: Datei oder Ordner nicht gefunden");
}

TEST_F(TIniFileTest, SymbolicLinkStaysAndItsTargetIsWritten)
{
    const std::string target = directory_.File("real.ini");
    test::WriteBytes(target, "[A]\r\nKey=old\r\n");
    // Replacing the link itself with a new file would leave the target at "old", so both the link
    // and the target's bytes are checked.
    std::filesystem::create_symlink(target, path_);
    EXPECT_TRUE(ini_.WriteString("A", "Key", "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(path_));
    EXPECT_EQ(test::ReadBytes(target), "[A]\r\nKey=new\r\n");
}

// A batch gives byte for byte what its writes give one after the other,
// including new sections, repeated keys and keys found in another spelling.
TEST_F(TIniFileTest, BatchOfWritesEqualsTheSingleWrites)
{
    const std::string start = "; Kopf\r\n[A]\r\nkey=1\r\n\r\n[B]\r\nX=alt\r\n";
    const std::vector<IniWrite> writes = {
        {"A", "Key", "2"},
        {"C", "Neu", "n"},
        {"B", "X", ""},
        {"a", "KEY", "3"},
        {"C", "Neu", "m"},
        TIniFile::IntegerWrite("B", "Zahl", -7),
        TIniFile::BoolWrite("B", "Ja", true),
    };
    // Both passes must start from the same bytes, hence the second WriteFile before the batch.
    WriteFile(start);
    for (const IniWrite& write : writes)
        EXPECT_TRUE(ini_.WriteString(write.Section, write.Key, write.Value));
    const std::string oneByOne = FileContent();

    WriteFile(start);
    int replacements = 0;
    FileReplaceHooks hooks;
    // The hook counts temporary files: seven writes in the batch must cost a single replacement of
    // the file.
    hooks.AfterTemporaryWritten = [&replacements](const std::string&) { ++replacements; };
    EXPECT_TRUE(TIniFile(path_, hooks).WriteValues(writes));
    EXPECT_EQ(FileContent(), oneByOne);
    EXPECT_EQ(replacements, 1);
}

}  // namespace
}  // namespace rmk40
