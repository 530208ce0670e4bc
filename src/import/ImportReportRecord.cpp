/*
 * Builds the one-line record of an import, with the page path rewritten so that it can be followed
 * from a directory one level below the download directory.
 */
#include "import/ImportReportRecord.h"

#include <cstdio>
#include <filesystem>

#include "platform/DateTimeText.h"
#include "text/StringHelpers.h"

namespace pagoro {

std::string DateToStrSix(const QDate& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%06d", dateSerial(date));
    return text;
}

std::string importReportRecord(const QDate& date, const std::string& pagePath, const std::string& downloadDir,
                               std::string_view title) {
    std::string relative;
    if (!downloadDir.empty() && pagePath.starts_with(downloadDir)) {
        relative = pagePath.substr(downloadDir.size());
    } else {
        // With download directory /d/, page /e/p.htm becomes ../e/p.htm, recorded as
        // ../../e/p.htm. Without a relative form the path stays whole.
        relative = std::filesystem::path(pagePath).lexically_relative(downloadDir).generic_string();
        if (relative.empty()) relative = pagePath;
    }
    return DateToStrSix(date) + ";\"../" + relative + "\";\"" + textToFilename(title) + "\"";
}

}  // namespace pagoro
