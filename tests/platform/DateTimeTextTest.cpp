/*
 * Checks that dates and times written as text in a locale can be read back unchanged, and that
 * days convert to serial numbers and back. The text functions take no locale; they use the one of
 * the current environment, so the tests install a LocaleEnvironment through ScopedEnvironment for
 * the length of a scope. The format patterns are checked first, then known texts, then round trips
 * over many values, and finally texts that must be refused.
 */
#include "platform/DateTimeText.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "PlatformTestSupport.h"
#include "platform/Environment.h"

namespace pagoro {
namespace {

// An environment that differs from its base in the locale alone. It must outlive the
// ScopedEnvironment that installs it, so it is declared first in each test.
struct LocaleEnvironment : Environment {
    explicit LocaleEnvironment(const char* name) : fixed(QString::fromLatin1(name)) {}
    QLocale fixed;
    QLocale locale() const override { return fixed; }
};

// The locales every date and time text must survive in; the first three are the ones Pagoro meets
// most, the others bring two-digit years next to literal text, month names, Eastern digits, a zone
// name in brackets, and the day period before the hour.
const char* const kLocales[] = {"en_US", "de_DE", "C", "bg_BG", "ko_KR", "fa_IR", "zh_CN", "ar_EG", "fi_FI"};

// Pattern text of a format with the quoted literal parts removed.
QString patternLetters(const QString& format) {
    QString letters = format;
    letters.remove(QRegularExpression(QStringLiteral("'[^']*'")));
    return letters;
}

TEST(DateTimeFormats, YearHasFourDigitsAndTimeHasSecondsButNoZone) {
    for (const char* name : kLocales) {
        const QLocale locale{QString::fromLatin1(name)};
        // Quoted text is removed before counting, because a literal may contain the same letters
        // as the pattern.
        const QString date = patternLetters(shortDateFormat(locale));
        // Two-digit years could not tell 1900 from 2000, so each pattern must spell the year with
        // yyyy, once.
        EXPECT_EQ(date.count(QStringLiteral("yyyy")), 1) << name << ": " << date.toStdString();
        EXPECT_FALSE(date.contains(QStringLiteral("yyyyy"))) << name << ": " << date.toStdString();
        EXPECT_TRUE(date.contains(QLatin1Char('d')) && date.contains(QLatin1Char('M'))) << name;

        const QString time = longTimeFormat(locale);
        const QString timeLetters = patternLetters(time);
        // In a Qt pattern an unquoted t stands for the time zone. It must be gone, and with it the
        // brackets that surrounded it in some locales.
        EXPECT_FALSE(timeLetters.contains(QLatin1Char('t'))) << name << ": " << time.toStdString();
        EXPECT_FALSE(timeLetters.contains(QStringLiteral("()"))) << name << ": " << time.toStdString();
        EXPECT_TRUE(timeLetters.contains(QLatin1Char('s'))) << name << ": " << time.toStdString();
        // Taking the zone out must not leave a blank at either end or two in a row, as these would
        // become part of the written text.
        EXPECT_EQ(time, time.trimmed()) << name;
        EXPECT_FALSE(time.contains(QStringLiteral("  "))) << name << ": " << time.toStdString();
    }
    // Literal text in quotes is kept as it is, letters and all.
    const QLocale bulgarian{QStringLiteral("bg_BG")};
    // The quoted letter and the full stop after it both stay at the end of the pattern.
    EXPECT_TRUE(shortDateFormat(bulgarian).endsWith(QStringLiteral("'г'.")));
    EXPECT_TRUE(longTimeFormat(bulgarian).endsWith(QStringLiteral("'ч'.")));
}

TEST(DateTimeText, KnownTextsInTheMainLocales) {
    struct Case {
        const char* locale;
        QDate date;
        std::string dateText;
        QTime time;
        std::string timeText;
    };
    // The values sit where mistakes show: the leap day of 2000, midnight, which is 12 AM on a
    // twelve-hour clock, and the last second of the day. The C row shows the zeros put before 7, 5
    // and 9.
    const Case cases[] = {
        {"en_US", QDate(2000, 2, 29), "2/29/2000", QTime(23, 59, 59), "11:59:59 PM"},
        {"en_US", QDate(1999, 1, 1), "1/1/1999", QTime(0, 0, 0), "12:00:00 AM"},
        {"de_DE", QDate(2000, 2, 29), "29.02.2000", QTime(23, 59, 59), "23:59:59"},
        {"de_DE", QDate(1998, 12, 24), "24.12.1998", QTime(0, 0, 0), "00:00:00"},
        {"C", QDate(2000, 2, 29), "29 Feb 2000", QTime(7, 5, 9), "07:05:09"},
    };
    for (const Case& c : cases) {
        LocaleEnvironment env(c.locale);
        ScopedEnvironment use(env);
        EXPECT_EQ(formatShortDate(c.date), c.dateText) << c.locale;
        EXPECT_EQ(parseShortDate(c.dateText), c.date) << c.locale;
        EXPECT_EQ(formatLongTime(c.time), c.timeText) << c.locale;
        EXPECT_EQ(parseLongTime(c.timeText), c.time) << c.locale;
        // A moment is written as the date, one blank and the time.
        const std::string both = c.dateText + " " + c.timeText;
        EXPECT_EQ(formatShortDateTime(QDateTime(c.date, c.time)), both) << c.locale;
        EXPECT_EQ(parseShortDateTime(both), QDateTime(c.date, c.time)) << c.locale;
        // Blanks around the text are ignored when reading.
        EXPECT_EQ(parseShortDateTime("  " + both + " "), QDateTime(c.date, c.time)) << c.locale;
    }
}

TEST(DateTimeText, EveryDateFrom1900To2100ReadsBackInEveryLocale) {
    for (const char* name : kLocales) {
        LocaleEnvironment env(name);
        ScopedEnvironment use(env);
        int failures = 0;
        // The range covers 73,414 days for each locale. It stops after five failures, so that a
        // broken format does not report every single day.
        for (QDate day(1900, 1, 1); day <= QDate(2100, 12, 31) && failures < 5; day = day.addDays(1)) {
            const std::string text = formatShortDate(day);
            if (parseShortDate(text) != day) {
                ++failures;
                ADD_FAILURE() << name << ": " << day.toString(Qt::ISODate).toStdString() << " written as " << text;
            }
        }
    }
}

TEST(DateTimeText, TimesAndMomentsReadBackInEveryLocale) {
    // Noon, midnight and the seconds next to them are the places where a twelve-hour text depends
    // on the day period to be read correctly.
    QList<QTime> times{QTime(0, 0, 0), QTime(23, 59, 59), QTime(12, 0, 0), QTime(11, 59, 59), QTime(12, 0, 1)};
    // Steps of seven minutes vary hour, minute and second together: minute 427 gives 07:07:07.
    for (int minute = 0; minute < 24 * 60; minute += 7) times.append(QTime(minute / 60, minute % 60, minute % 60));
    const QDate dates[] = {QDate(1900, 1, 1), QDate(1900, 2, 28), QDate(1900, 3, 1),  QDate(2000, 2, 29),
                           QDate(1999, 12, 31), QDate(2000, 1, 1), QDate(2024, 2, 29), QDate(2100, 12, 31)};
    for (const char* name : kLocales) {
        LocaleEnvironment env(name);
        ScopedEnvironment use(env);
        for (const QTime& time : times) {
            const std::string text = formatLongTime(time);
            EXPECT_EQ(parseLongTime(text), time) << name << ": " << text;
        }
        for (const QDate& date : dates) {
            // Date and time are tried together because the reader must find where one ends and the
            // other begins, even if either contains blanks itself.
            for (const QTime& time : {QTime(0, 0, 0), QTime(12, 0, 0), QTime(23, 59, 59)}) {
                const QDateTime moment(date, time);
                const std::string text = formatShortDateTime(moment);
                EXPECT_EQ(parseShortDateTime(text), moment) << name << ": " << text;
            }
        }
    }
}

TEST(DateTimeText, MomentsAreWrittenInLocalTime) {
    // POSIX counts the offset westwards, so "CET-1" means one hour ahead of UTC, without summer
    // time. tzset then makes the C library take over the changed variable.
    test::ScopedEnvVar tz("TZ", std::string("CET-1"));
    tzset();
    LocaleEnvironment env("de_DE");
    ScopedEnvironment use(env);
    const QDateTime utc(QDate(1999, 12, 31), QTime(23, 30, 0), Qt::UTC);
    // 23:30 in UTC is 00:30 local time on the next day, so day, month and year change along with
    // the hour.
    EXPECT_EQ(formatShortDateTime(utc), "01.01.2000 00:30:00");
}

TEST(DateTimeText, UnreadableTextsGiveInvalidValues) {
    struct Case {
        const char* locale;
        std::string date;
        std::string time;
        std::string moment;
    };
    // The three texts of a row are checked separately. They cover days that do not exist, such as
    // 29.02.2100, hours and minutes out of range, missing seconds, the format of another locale,
    // and moments with the parts swapped, the time missing or no blank in between.
    const Case cases[] = {
        {"de_DE", "", "", ""},
        {"de_DE", "gestern", "mittags", "gestern mittags"},
        {"de_DE", "30.02.2000", "24:00:00", "30.02.2000 12:00:00"},
        {"de_DE", "29.02.2100", "12:60:00", "29.02.2000"},
        {"de_DE", "12/24/1998", "12:00", "12:00:00 24.12.1998"},
        {"en_US", "2/30/2000", "13:00:00 PM", "2/29/2000"},
        {"en_US", "29.02.2000", "11:59:59 XM", "2/29/20001:00:00 PM"},
        {"C", "31 Foo 2000", "7:5", "29 Feb 2000 25:00:00"},
    };
    for (const Case& c : cases) {
        LocaleEnvironment env(c.locale);
        ScopedEnvironment use(env);
        EXPECT_FALSE(parseShortDate(c.date).isValid()) << c.locale << ": " << c.date;
        EXPECT_FALSE(parseLongTime(c.time).isValid()) << c.locale << ": " << c.time;
        EXPECT_FALSE(parseShortDateTime(c.moment).isValid()) << c.locale << ": " << c.moment;
    }
    // In the other direction an invalid value gives an empty text, which the first row above reads
    // back as invalid.
    EXPECT_EQ(formatShortDate(QDate()), "");
    EXPECT_EQ(formatLongTime(QTime()), "");
    EXPECT_EQ(formatShortDateTime(QDateTime()), "");
}

TEST(DateSerial, CountsDaysSinceTheEndOf1899) {
    struct Case {
        QDate date;
        int serial;
    };
    // Day 0 is 30 December 1899, and earlier days are negative. 28 February 1900 is 60 and 1 March
    // is 61, with no number spent on a 29 February.
    const Case cases[] = {
        {QDate(1899, 12, 30), 0},     {QDate(1899, 12, 29), -1},    {QDate(1900, 1, 1), 2},
        {QDate(1900, 2, 28), 60},     {QDate(1900, 3, 1), 61},  // 1900 was no leap year
        {QDate(1999, 1, 1), 36161},   {QDate(2000, 2, 29), 36585},  {QDate(2000, 3, 1), 36586},
        {QDate(2100, 12, 31), 73415},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dateSerial(c.date), c.serial) << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(dateFromSerial(c.serial), c.date) << c.serial;
    }
    // The walk goes beyond the table at both ends, and the step of 13 lets it fall on varying days
    // of the month.
    for (int serial = -1000; serial <= 80000; serial += 13) EXPECT_EQ(dateSerial(dateFromSerial(serial)), serial);
}

}  // namespace
}  // namespace pagoro
