#include "platform/DateTimeText.h"

#include <vector>

#include "platform/Environment.h"

namespace pagoro {

namespace {

// A format string cut into the parts that are pattern text and the parts quoted as literal text.
struct FormatPart {
    QString text;  // quoted parts keep their quotes
    bool quoted;
};

std::vector<FormatPart> splitFormat(const QString& format) {
    std::vector<FormatPart> parts;
    QString current;
    bool inQuote = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            if (!inQuote) {
                if (!current.isEmpty()) parts.push_back({current, false});
                current = c;
                inQuote = true;
            } else if (i + 1 < format.size() && format[i + 1] == QLatin1Char('\'')) {
                current += QLatin1String("''");  // an escaped quote inside literal text
                ++i;
            } else {
                current += c;
                parts.push_back({current, true});
                current.clear();
                inQuote = false;
            }
        } else {
            current += c;
        }
    }
    if (!current.isEmpty()) parts.push_back({current, inQuote});
    return parts;
}

QString joinFormat(const std::vector<FormatPart>& parts) {
    QString format;
    for (const FormatPart& part : parts) format += part.text;
    return format;
}

// Replaces every run of the pattern letter in unquoted text by the replacement.
void replaceRuns(std::vector<FormatPart>& parts, QChar letter, const QString& replacement) {
    for (FormatPart& part : parts) {
        if (part.quoted) continue;
        QString result;
        for (qsizetype i = 0; i < part.text.size();) {
            if (part.text[i] == letter) {
                while (i < part.text.size() && part.text[i] == letter) ++i;
                result += replacement;
            } else {
                result += part.text[i++];
            }
        }
        part.text = result;
    }
}

// Tidies unquoted text after a field was taken out: empty brackets go, blanks shrink to one,
// and no blank is left at either end of the format.
void tidyBlanks(std::vector<FormatPart>& parts) {
    for (FormatPart& part : parts) {
        if (part.quoted) continue;
        part.text.remove(QLatin1String("()"));
        QString result;
        for (const QChar c : part.text) {
            if (c.isSpace() && !result.isEmpty() && result.back().isSpace()) continue;
            result += c;
        }
        part.text = result;
    }
    while (!parts.empty() && !parts.front().quoted) {
        while (!parts.front().text.isEmpty() && parts.front().text.front().isSpace()) parts.front().text.remove(0, 1);
        if (!parts.front().text.isEmpty()) break;
        parts.erase(parts.begin());
    }
    while (!parts.empty() && !parts.back().quoted) {
        while (!parts.back().text.isEmpty() && parts.back().text.back().isSpace()) parts.back().text.chop(1);
        if (!parts.back().text.isEmpty()) break;
        parts.pop_back();
    }
}

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
}

QDate parseDate(const QString& text, const QLocale& locale) {
    if (text.isEmpty()) return {};
    return locale.toDate(text, shortDateFormat(locale));
}

QTime parseTime(const QString& text, const QLocale& locale) {
    if (text.isEmpty()) return {};
    return locale.toTime(text, longTimeFormat(locale));
}

const QDate serialOrigin(1899, 12, 30);

}  // namespace

QString shortDateFormat(const QLocale& locale) {
    // A two-digit year would read back in the wrong century.
    std::vector<FormatPart> parts = splitFormat(locale.dateFormat(QLocale::ShortFormat));
    replaceRuns(parts, QLatin1Char('y'), QStringLiteral("yyyy"));
    return joinFormat(parts);
}

QString longTimeFormat(const QLocale& locale) {
    // The zone name is left out: the texts are local time by definition, and zone abbreviations
    // cannot be read back reliably.
    std::vector<FormatPart> parts = splitFormat(locale.timeFormat(QLocale::LongFormat));
    replaceRuns(parts, QLatin1Char('t'), QString());
    tidyBlanks(parts);
    return joinFormat(parts);
}

std::string formatShortDate(const QDate& date) {
    if (!date.isValid()) return {};
    const QLocale locale = environment().locale();
    return locale.toString(date, shortDateFormat(locale)).toStdString();
}

QDate parseShortDate(std::string_view text) { return parseDate(toQString(text), environment().locale()); }

std::string formatLongTime(const QTime& time) {
    if (!time.isValid()) return {};
    const QLocale locale = environment().locale();
    return locale.toString(time, longTimeFormat(locale)).toStdString();
}

QTime parseLongTime(std::string_view text) { return parseTime(toQString(text), environment().locale()); }

std::string formatShortDateTime(const QDateTime& moment) {
    if (!moment.isValid()) return {};
    const QDateTime local = moment.toLocalTime();
    return formatShortDate(local.date()) + " " + formatLongTime(local.time());
}

QDateTime parseShortDateTime(std::string_view text) {
    // Both halves may hold blanks themselves (month names, AM/PM), so every blank is tried as the
    // separator until both sides read.
    const QString whole = toQString(text);
    const QLocale locale = environment().locale();
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (!whole[i].isSpace()) continue;
        const QDate date = parseDate(whole.left(i).trimmed(), locale);
        if (!date.isValid()) continue;
        const QTime time = parseTime(whole.mid(i + 1).trimmed(), locale);
        if (time.isValid()) return QDateTime(date, time);
    }
    return {};
}

int dateSerial(const QDate& date) {
    if (!date.isValid()) return 0;
    return static_cast<int>(serialOrigin.daysTo(date));
}

QDate dateFromSerial(int serial) { return serialOrigin.addDays(serial); }

}  // namespace pagoro
