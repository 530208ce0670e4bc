#pragma once
// The record an import leaves for the report logs (report.log of today's day directory):
// the day number, the saved page relative to the download directory, and the title.

#include <QDate>
#include <string>
#include <string_view>

namespace pagoro {

// The day number of the date (days since 30 December 1899), with leading zeros to at least six
// digits: 1 January 1999 is "036161".
std::string DateToStrSix(const QDate& date);

// day number;"../<page path relative to the download directory, "/" separators>";"<title as a file
// name>". A page outside the download directory is given relative to it all the same ("../" steps),
// so the link still works from the report page in the day directory.
std::string importReportRecord(const QDate& date, const std::string& pagePath, const std::string& downloadDir,
                               std::string_view title);

}  // namespace pagoro
