#pragma once
// The system's short date and long time texts, as the event log, the date and
// time labels and the recording file show them.
//
// The time is hours, minutes and seconds joined by the locale's time
// separator; hours keep a leading zero only when the locale's time pattern has
// one, minutes and seconds always have two digits, and a 12-hour locale adds a
// blank and its AM or PM text. The date is the locale's short date pattern.
// Without a regional setting (the C/POSIX locale) both are German.

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

namespace rmk40 {

class DateTimeFormat {
public:
    // Takes the patterns from the locale (the system's by default); the C
    // locale gives the German dd.MM.yy and HH:mm:ss.
    explicit DateTimeFormat(const QLocale& locale = QLocale::system());
    // Explicit patterns in QLocale's notation, e.g. "dd.MM.yy" and
    // "hh:mm:ss AP"; the locale supplies the AM/PM texts and month names.
    DateTimeFormat(const QLocale& locale, const QString& shortDatePattern, const QString& timePattern);

    QString ShortDate(const QDate& date) const;
    QString LongTime(const QTime& time) const;

private:
    void ReadTimePattern(const QString& pattern);

    QLocale locale_;
    QString shortDatePattern_;
    QString separator_ = QStringLiteral(":");
    bool hourLeadingZero_ = true;
    bool twelveHour_ = false;
};

}  // namespace rmk40
