#include "app/settings/IniDocument.h"

#include <gtest/gtest.h>

namespace rmk40 {
namespace {

TEST(IniDocumentTest, NamesAreMatchedWithoutRegardToCase)
{
    const IniDocument document("[RMK40 Grenzwerte]\r\nTempFan=2\r\n");
    EXPECT_EQ(document.Value("rmk40 GRENZWERTE", "tempfan"), "2");
    // Windows-1252 letters fold too: 0xDC is the capital of 0xFC.
    const IniDocument accented("[Pr\xFC"
                               "fung]\r\n\xC4nderung=1\r\n");
    EXPECT_EQ(accented.Value("PR\xDC"
                             "FUNG",
                             "\xE4nderung"),
              "1");
}

TEST(IniDocumentTest, BlanksAroundNamesAndValuesAreIgnoredButQuotesKept)
{
    const IniDocument document("  [ RMK40 Reaktionen ]  \n  TAlarmF  =  \"C:\\A B\\x.exe\" -q \t\n");
    EXPECT_EQ(document.Value("RMK40 Reaktionen", "TAlarmF"), "\"C:\\A B\\x.exe\" -q");
}

TEST(IniDocumentTest, AbsentSectionOrKeyAndNonKeyLinesGiveNothing)
{
    const IniDocument document("Lost=before any section\r\n"
                               "[A]\r\n"
                               "; Commented=1\r\n"
                               "NoEquals\r\n"
                               "Key=1\r\n");
    EXPECT_EQ(document.Value("B", "Key"), std::nullopt);
    EXPECT_EQ(document.Value("A", "Other"), std::nullopt);
    EXPECT_EQ(document.Value("A", "; Commented"), std::nullopt);
    EXPECT_EQ(document.Value("A", "NoEquals"), std::nullopt);
    EXPECT_EQ(document.Value("", "Lost"), std::nullopt);
    EXPECT_EQ(document.Value("A", "Key"), "1");
}

TEST(IniDocumentTest, KeysBelongToTheirOwnSectionAndTheFirstOccurrenceCounts)
{
    const IniDocument document("[A]\nKey=a1\nKey=a2\n[B]\nKey=b\n[A]\nKey=a3\nOnlyLater=x\n");
    EXPECT_EQ(document.Value("A", "Key"), "a1");
    EXPECT_EQ(document.Value("B", "Key"), "b");
    EXPECT_EQ(document.Value("A", "OnlyLater"), std::nullopt);
}

TEST(IniDocumentTest, EmptyValueIsPresent)
{
    const IniDocument document("[A]\r\nKey=\r\n");
    EXPECT_EQ(document.Value("A", "Key"), "");
}

TEST(IniDocumentTest, ReplacingAValueKeepsEveryOtherByte)
{
    const std::string before = "; Kommentar\r\n"
                               "[Fremd]\r\n"
                               "x=1\r\n"
                               "\r\n"
                               "[rmk40 grenzwerte]\r\n"
                               "TEMPFAN = 2   \r\n"
                               "HumAlarm=1\r\n";
    IniDocument document(before);
    document.SetValue("RMK40 Grenzwerte", "TempFan", "3");
    std::string expected = before;
    expected.replace(expected.find("2   "), 4, "3");
    EXPECT_EQ(document.Content(), expected);
}

TEST(IniDocumentTest, NewKeyFollowsTheLastKeyOfItsSection)
{
    IniDocument document("[A]\r\nOne=1\r\n; about B\r\n\r\n[B]\r\nx=y\r\n");
    document.SetValue("a", "Two", "2");
    EXPECT_EQ(document.Content(), "[A]\r\nOne=1\r\nTwo=2\r\n; about B\r\n\r\n[B]\r\nx=y\r\n");
}

TEST(IniDocumentTest, NewKeyOfAnEmptySectionFollowsItsHeader)
{
    IniDocument document("[A]\n; nothing yet\n[B]\n");
    document.SetValue("A", "Key", "v");
    EXPECT_EQ(document.Content(), "[A]\nKey=v\n; nothing yet\n[B]\n");
}

TEST(IniDocumentTest, NewSectionsAndKeysAreAddedInTheOrderWritten)
{
    IniDocument document;
    document.SetValue("First", "b", "1");
    document.SetValue("Second", "a", "2");
    document.SetValue("First", "a", "3");
    EXPECT_EQ(document.Content(), "[First]\r\nb=1\r\na=3\r\n[Second]\r\na=2\r\n");
}

TEST(IniDocumentTest, AddedLinesTakeTheFileLineEnding)
{
    IniDocument lf("[A]\nx=1\n");
    lf.SetValue("A", "y", "2");
    lf.SetValue("B", "z", "3");
    EXPECT_EQ(lf.Content(), "[A]\nx=1\ny=2\n[B]\nz=3\n");

    IniDocument crlf("[A]\r\nx=1\r\n");
    crlf.SetValue("B", "z", "3");
    EXPECT_EQ(crlf.Content(), "[A]\r\nx=1\r\n[B]\r\nz=3\r\n");
}

TEST(IniDocumentTest, LastLineWithoutEndingGetsOneBeforeAnAddedLine)
{
    IniDocument document("[A]\nx=1");
    document.SetValue("A", "y", "2");
    EXPECT_EQ(document.Content(), "[A]\nx=1\ny=2\n");

    IniDocument replaced("[A]\nx=1");
    replaced.SetValue("A", "x", "9");
    EXPECT_EQ(replaced.Content(), "[A]\nx=9");
}

TEST(IniDocumentTest, MixedLineEndsAreKeptLineByLine)
{
    const std::string before = "[A]\r\nx=1\ny=2\r\n";
    IniDocument document(before);
    document.SetValue("A", "y", "3");
    EXPECT_EQ(document.Content(), "[A]\r\nx=1\ny=3\r\n");
}

TEST(IniDocumentTest, ALineBreakInAValueCannotAddLines)
{
    IniDocument document;
    document.SetValue("A", "Key", "first\r\n[Injected]\r\nx=1");
    document.SetValue("A", "Other", std::string("ab\0cd", 5));
    EXPECT_EQ(document.Content(), "[A]\r\nKey=first\r\nOther=ab\r\n");
}

}  // namespace
}  // namespace rmk40
