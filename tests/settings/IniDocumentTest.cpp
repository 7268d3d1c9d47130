/*
 * Checks how IniDocument finds values in INI text and how it edits that text in memory. The
 * reading tests build a document from a literal and call Value(), which tells an absent key
 * (nullopt) from an empty one. The writing test runs a table of cases through SetValue() and
 * compares the whole of Content(), so that a changed blank, comment or line end anywhere in the
 * text fails it.
 */
#include "app/settings/IniDocument.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace rmk40 {
namespace {

TEST(IniDocumentTest, NamesAreMatchedWithoutRegardToCase)
{
    const IniDocument document("[RMK40 Grenzwerte]\r\nTempFan=2\r\n");
    EXPECT_EQ(document.Value("rmk40 GRENZWERTE", "tempfan"), "2");
    // Windows-1252 letters fold too: 0xDC is the capital of 0xFC.
    const IniDocument accented("[Pr\xFC"
                               "fung]\r\n\xC4nderung=1\r\n");
    // Both names differ in case from the document: 0xFC is asked for as 0xDC, and 0xC4 as 0xE4.
    EXPECT_EQ(accented.Value("PR\xDC"
                             "FUNG",
                             "\xE4nderung"),
              "1");
}

TEST(IniDocumentTest, BlanksAroundNamesAndValuesAreIgnoredButQuotesKept)
{
    const IniDocument document("  [ RMK40 Reaktionen ]  \n  TAlarmF  =  \"C:\\A B\\x.exe\" -q \t\n");
    // Trimming stops at the outer blanks: the one inside the quotes and the one before -q stay,
    // while the blank and tab at the end go.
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
    // A line above the first header belongs to no section, so even an empty section name does not
    // reach it.
    EXPECT_EQ(document.Value("", "Lost"), std::nullopt);
    EXPECT_EQ(document.Value("A", "Key"), "1");
}

TEST(IniDocumentTest, KeysBelongToTheirOwnSectionAndTheFirstOccurrenceCounts)
{
    const IniDocument document("[A]\nKey=a1\nKey=a2\n[B]\nKey=b\n[A]\nKey=a3\nOnlyLater=x\n");
    EXPECT_EQ(document.Value("A", "Key"), "a1");
    EXPECT_EQ(document.Value("B", "Key"), "b");
    // The second [A] is not merged into the first: a key that stands only there is not found, just
    // as Key gives a1 and never a3.
    EXPECT_EQ(document.Value("A", "OnlyLater"), std::nullopt);
}

TEST(IniDocumentTest, EmptyValueIsPresent)
{
    const IniDocument document("[A]\r\nKey=\r\n");
    EXPECT_EQ(document.Value("A", "Key"), "");
}

// Each case writes values into a document and expects its whole content:
// what was there keeps every byte, added lines go where a reader looks.
struct SetValueCase {
    const char* name;
    std::string before;
    // Applied in turn to one document, so a later write sees the lines that earlier ones added.
    std::vector<std::array<std::string, 3>> writes;  // section, key, value
    std::string expected;
};

TEST(IniDocumentTest, SetValueWritesInPlaceOrWhereTheSectionEnds)
{
    // A replacement changes just the value and the blanks after it: "TEMPFAN = 2   " becomes
    // "TEMPFAN = 3", with the key's spelling and the blanks around the equals sign kept. An added
    // key goes after the last key of its section, ahead of comments that follow, so First/a lands
    // below b=1 although [Second] was already written. An empty document gets CRLF. A value ends
    // at its first line break or NUL; the explicit length 5 is what carries the NUL into the
    // string.
    const SetValueCase cases[] = {
        {"replacing keeps every other byte",
         "; Kommentar\r\n[Fremd]\r\nx=1\r\n\r\n[rmk40 grenzwerte]\r\nTEMPFAN = 2   \r\nHumAlarm=1\r\n",
         {{"RMK40 Grenzwerte", "TempFan", "3"}},
         "; Kommentar\r\n[Fremd]\r\nx=1\r\n\r\n[rmk40 grenzwerte]\r\nTEMPFAN = 3\r\nHumAlarm=1\r\n"},
        {"a new key follows the last key of its section",
         "[A]\r\nOne=1\r\n; about B\r\n\r\n[B]\r\nx=y\r\n",
         {{"a", "Two", "2"}},
         "[A]\r\nOne=1\r\nTwo=2\r\n; about B\r\n\r\n[B]\r\nx=y\r\n"},
        {"a new key of an empty section follows its header",
         "[A]\n; nothing yet\n[B]\n",
         {{"A", "Key", "v"}},
         "[A]\nKey=v\n; nothing yet\n[B]\n"},
        {"new sections and keys come in the order written",
         "",
         {{"First", "b", "1"}, {"Second", "a", "2"}, {"First", "a", "3"}},
         "[First]\r\nb=1\r\na=3\r\n[Second]\r\na=2\r\n"},
        {"added lines take the file's LF",
         "[A]\nx=1\n",
         {{"A", "y", "2"}, {"B", "z", "3"}},
         "[A]\nx=1\ny=2\n[B]\nz=3\n"},
        {"added lines take the file's CRLF", "[A]\r\nx=1\r\n", {{"B", "z", "3"}}, "[A]\r\nx=1\r\n[B]\r\nz=3\r\n"},
        {"a last line without ending gets one before an added line", "[A]\nx=1", {{"A", "y", "2"}}, "[A]\nx=1\ny=2\n"},
        {"a replaced last line stays without ending", "[A]\nx=1", {{"A", "x", "9"}}, "[A]\nx=9"},
        {"mixed line ends are kept line by line", "[A]\r\nx=1\ny=2\r\n", {{"A", "y", "3"}}, "[A]\r\nx=1\ny=3\r\n"},
        {"a line break or NUL in a value cannot add lines",
         "",
         {{"A", "Key", "first\r\n[Injected]\r\nx=1"}, {"A", "Other", std::string("ab\0cd", 5)}},
         "[A]\r\nKey=first\r\nOther=ab\r\n"},
    };
    for (const auto& c : cases) {
        IniDocument document(c.before);
        for (const auto& [section, key, value] : c.writes)
            document.SetValue(section, key, value);
        EXPECT_EQ(document.Content(), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace rmk40
