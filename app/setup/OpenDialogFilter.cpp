/*
 * Splits the text at '|', takes the pieces two at a time and rebuilds each pair as one Qt filter
 * with its patterns in several spellings.
 */
#include "app/setup/OpenDialogFilter.h"

namespace rmk40 {
namespace {

QStringList PatternsOf(const QString& patternList)
{
    QStringList patterns;
    for (const QString& pattern : patternList.split(QLatin1Char(';'))) {
        const QString trimmed = pattern.trimmed();
        if (!trimmed.isEmpty())
            patterns.append(trimmed);
    }
    return patterns;
}

QStringList WithBothCases(const QStringList& patterns)
{
    QStringList all = patterns;
    for (const QString& pattern : patterns)
        all.append(pattern.toLower());
    for (const QString& pattern : patterns)
        all.append(pattern.toUpper());
    // Keeps the first of equal spellings: "*.A" grows to *.A, *.a, *.A and ends as *.A, *.a.
    all.removeDuplicates();
    return all;
}

}  // namespace

QStringList QtNameFilters(const QString& openDialogFilter)
{
    const QStringList parts = openDialogFilter.split(QLatin1Char('|'));
    QStringList filters;
    // A last description without a partner is dropped: "A|*.x|B" has three parts, and at i = 2 the
    // test 3 < 3 fails.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList patterns = PatternsOf(parts[i + 1]);
        if (patterns.isEmpty())
            continue;
        filters.append(parts[i].trimmed() + QStringLiteral(" (") + WithBothCases(patterns).join(QLatin1Char(' '))
                       + QLatin1Char(')'));
    }
    return filters;
}

}  // namespace rmk40
