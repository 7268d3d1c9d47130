#include "app/platform/DateTimeFormat.h"

#include <QList>

namespace rmk40 {

namespace {

// One piece of a QLocale date/time pattern: a run of one pattern letter, or
// literal text (quotes already removed).
struct PatternPiece {
    QChar letter;  // null for literal text
    qsizetype length = 0;
    QString literal;
};

bool IsPatternLetter(QChar c)
{
    return QStringLiteral("HhmsaAzt").contains(c);
}

QList<PatternPiece> SplitPattern(const QString& pattern)
{
    QList<PatternPiece> pieces;
    auto appendLiteral = [&pieces](QChar c) {
        if (pieces.isEmpty() || !pieces.last().letter.isNull())
            pieces.append(PatternPiece {});
        pieces.last().literal += c;
    };
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == u'\'') {
            // 'text' is literal; '' is a quote character.
            qsizetype j = i + 1;
            if (j < pattern.size() && pattern.at(j) == u'\'') {
                appendLiteral(c);
                i = j + 1;
                continue;
            }
            while (j < pattern.size() && pattern.at(j) != u'\'')
                appendLiteral(pattern.at(j++));
            i = j + 1;
        } else if (IsPatternLetter(c)) {
            qsizetype j = i;
            while (j < pattern.size() && pattern.at(j) == c)
                ++j;
            pieces.append(PatternPiece {c, j - i, {}});
            i = j;
        } else {
            appendLiteral(c);
            ++i;
        }
    }
    return pieces;
}

QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The C/POSIX locale is no regional setting, only its absence (LANG=C.UTF-8
// on servers and kiosks): a German program then writes German dates.
bool IsWithoutRegion(const QLocale& locale)
{
    return locale.language() == QLocale::C;
}

QString ShortDatePatternOf(const QLocale& locale)
{
    return IsWithoutRegion(locale) ? QStringLiteral("dd.MM.yy") : locale.dateFormat(QLocale::ShortFormat);
}

QString TimePatternOf(const QLocale& locale)
{
    return IsWithoutRegion(locale) ? QStringLiteral("HH:mm:ss") : locale.timeFormat(QLocale::LongFormat);
}

}  // namespace

DateTimeFormat::DateTimeFormat(const QLocale& locale)
    : DateTimeFormat(locale, ShortDatePatternOf(locale), TimePatternOf(locale))
{
}

DateTimeFormat::DateTimeFormat(const QLocale& locale, const QString& shortDatePattern, const QString& timePattern)
    : locale_(locale), shortDatePattern_(shortDatePattern)
{
    ReadTimePattern(timePattern);
}

// Only three things of the time pattern matter: the hour field's width, the
// text between hours and minutes, and whether an AM/PM field makes it a
// 12-hour clock (QLocale's "h" alone still counts 0 to 23).
void DateTimeFormat::ReadTimePattern(const QString& pattern)
{
    const QList<PatternPiece> pieces = SplitPattern(pattern);
    qsizetype hour = -1;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QChar letter = pieces[i].letter;
        if (letter == u'a' || letter == u'A')
            twelveHour_ = true;
        if ((letter == u'H' || letter == u'h') && hour < 0) {
            hour = i;
            hourLeadingZero_ = pieces[i].length >= 2;
        }
    }
    if (hour >= 0 && hour + 2 < pieces.size() && pieces[hour + 1].letter.isNull() && pieces[hour + 2].letter == u'm'
        && !pieces[hour + 1].literal.isEmpty())
        separator_ = pieces[hour + 1].literal;
}

QString DateTimeFormat::ShortDate(const QDate& date) const
{
    return locale_.toString(date, shortDatePattern_);
}

QString DateTimeFormat::LongTime(const QTime& time) const
{
    int hours = time.hour();
    if (twelveHour_)
        hours = hours % 12 == 0 ? 12 : hours % 12;
    QString text = hourLeadingZero_ ? TwoDigits(hours) : QString::number(hours);
    text += separator_ + TwoDigits(time.minute()) + separator_ + TwoDigits(time.second());
    if (twelveHour_)
        text += u' ' + (time.hour() < 12 ? locale_.amText() : locale_.pmText());
    return text;
}

}  // namespace rmk40
