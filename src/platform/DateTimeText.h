#pragma once
// Date and time texts in the user's formats (the locale of environment()), and the day serial of
// the report logs. Everything that writes a date or time as text and reads it back later goes
// through these pairs, so that what is written can always be read again:
//   short date      the locale's short date form, the year always written with four digits
//   long time       the locale's long time form with hours, minutes and seconds, without a zone name
//   short date-time short date, one blank, long time (local time)

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>
#include <string>
#include <string_view>

namespace pagoro {

// The formats (QLocale format strings) that the functions below use for a locale.
QString shortDateFormat(const QLocale& locale);
QString longTimeFormat(const QLocale& locale);

// Texts are UTF-8. Formatting an invalid value gives an empty text; parsing a text that does not
// have the form (surrounding blanks are ignored) gives an invalid value.
std::string formatShortDate(const QDate& date);
QDate parseShortDate(std::string_view text);
std::string formatLongTime(const QTime& time);
QTime parseLongTime(std::string_view text);
// The moment is written as local time.
std::string formatShortDateTime(const QDateTime& moment);
QDateTime parseShortDateTime(std::string_view text);

// Whole days since 30 December 1899 (1 January 1999 is 36161; earlier days are negative).
// An invalid date gives 0.
int dateSerial(const QDate& date);
QDate dateFromSerial(int serial);

}  // namespace pagoro
