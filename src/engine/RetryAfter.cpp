#include "engine/RetryAfter.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <cstdint>

#include "text/StringHelpers.h"

namespace pagoro {

std::optional<int> retryAfterMs(std::string_view value, const QDateTime& nowUtc) {
    const std::string text = trim(value);
    if (text.empty()) return std::nullopt;
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        std::int64_t seconds = 0;
        for (char c : text) seconds = std::min<std::int64_t>(seconds * 10 + (c - '0'), RetryAfterLimitMs);
        return static_cast<int>(std::min<std::int64_t>(seconds * 1000, RetryAfterLimitMs));
    }
    // IMF-fixdate, then the obsolete RFC 850 and asctime forms servers may still send. The day's
    // name goes first: the day is in the date, and a two-digit year's weekday would not fit.
    QString date = QString::fromStdString(text).simplified();
    const qsizetype comma = date.indexOf(u',');
    date = comma >= 0 ? date.mid(comma + 1).trimmed() : date.mid(date.indexOf(u' ') + 1);
    QDateTime when;
    for (const char* format : {"dd MMM yyyy hh:mm:ss 'GMT'", "dd-MMM-yy hh:mm:ss 'GMT'", "MMM d hh:mm:ss yyyy"}) {
        when = QLocale::c().toDateTime(date, QString::fromLatin1(format));
        if (when.isValid()) break;
    }
    if (!when.isValid()) return std::nullopt;
    if (when.date().year() < 1970) when = when.addYears(100);  // a two-digit year of the RFC 850 form
    when = QDateTime(when.date(), when.time(), Qt::UTC);
    const qint64 wait = nowUtc.toUTC().msecsTo(when);
    return static_cast<int>(std::clamp<qint64>(wait, 0, RetryAfterLimitMs));
}

}  // namespace pagoro
