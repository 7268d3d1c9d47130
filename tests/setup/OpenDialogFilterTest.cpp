// Open-dialog filters in Qt's name-filter form.

#include "app/setup/OpenDialogFilter.h"

#include <gtest/gtest.h>

namespace rmk40::test {
namespace {

TEST(OpenDialogFilter, EachDescriptionTakesItsPatternsInBothCases)
{
    struct Case {
        const char* filter;
        QStringList expected;
    };
    // Patterns come as written, then in lower case, then in upper case, and repeats are dropped:
    // *.txt;*.Log adds *.log, then *.TXT and *.LOG. A lone * has no case and appears once. Empty
    // patterns between separators do not count.
    const Case cases[] = {
        {"ausführbare Dateien|*.BAT; *.EXE; *.COM",
         {QStringLiteral("ausführbare Dateien (*.BAT *.EXE *.COM *.bat *.exe *.com)")}},
        {"Skripte|*.sh|Texte|*.txt;*.Log",
         {QStringLiteral("Skripte (*.sh *.SH)"), QStringLiteral("Texte (*.txt *.Log *.log *.TXT *.LOG)")}},
        {"Alles|*", {QStringLiteral("Alles (*)")}},
        {"Leer|; |Ohne Muster", {}},  // descriptions without patterns are left out
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QtNameFilters(QString::fromUtf8(c.filter)), c.expected) << c.filter;
}

}  // namespace
}  // namespace rmk40::test
