/*
 * Builds the HTML fragments that report pages share and escapes names on their way into them. Text
 * and link escaping run through one helper that differs only by a flag, and the configurations
 * link sends its page address through the link form. The directory test stands apart and compares
 * paths on disk.
 */
#include "reports/ReportHtml.h"

#include "platform/FileSystem.h"
#include "reports/GroupLog.h"
#include "reports/ReportPageTexts.h"
#include "text/StringHelpers.h"
#include "text/UrlHelpers.h"

namespace pagoro {

std::string bodyLine(const ConfigSettings& settings) {
    return "<body text=\"" + settings.text(Setting::ColText) + "\" bgcolor=\"" +
           settings.text(Setting::ColBack) + "\" link=\"" + settings.text(Setting::ColLink) + "\" vlink=\"" +
           settings.text(Setting::ColVLink) + "\" alink=\"" + settings.text(Setting::ColALink) + "\">";
}

// Opens two font elements, so a page has to close both.
std::string fontLine(int size) {
    return std::string("<font face=\"Arial,Helvetica\"><font size=") + (size > 0 ? "+" : "") +
           std::to_string(size) + ">";
}

std::vector<std::string> configurationsLink(const ReportPageContext& context, std::string_view closing,
                                            std::string_view ending) {
    // The HREF quote stays open on the first line, so closing must begin with it.
    const std::string page = GroupPage(context.logs.DataDir, context.logs.Group);
    return {"<nobr><A HREF=\"" + htmlLink(getURLfromFILE(page)) + std::string(closing),
            pick(texts::reportpages::ConfigurationsLinkText, context.language()), std::string(ending)};
}

std::string configurationName(const ReportPageContext& context) {
    return fileNamePart(context.logs.ConfigFileName);
}

namespace {

// "&", "<", ">" as entities; a link also gets "#" as "%23" and "\"" as an entity.
std::string escaped(std::string_view text, bool link) {
    std::string result;
    result.reserve(text.size());
    // A single pass never sees its own output, so the "&" of a new entity is not escaped again:
    // "a&b#1" becomes "a&amp;b%231" as a link and "a&amp;b#1" as text.
    for (const char c : text) {
        if (c == '&')
            result += "&amp;";
        else if (c == '<')
            result += "&lt;";
        else if (c == '>')
            result += "&gt;";
        else if (link && c == '#')
            result += "%23";
        else if (link && c == '"')
            result += "&quot;";
        else
            result += c;
    }
    return result;
}

}  // namespace

std::string htmlText(std::string_view text) { return escaped(text, false); }

std::string htmlLink(std::string_view link) { return escaped(link, true); }

bool isDownloadDir(const std::string& reportDirectory, const ReportContext& logs) {
    const std::string report = withTrailingSlash(reportDirectory);
    const std::string download = withTrailingSlash(logs.DownloadDir);
    const std::string canonicalReport = ShortFilename(report);
    const std::string canonicalDownload = ShortFilename(download);
    // Two empty canonical names would count as equal, so the plain texts decide then; the added
    // slash makes "/a" match "/a/".
    if (!canonicalReport.empty() && !canonicalDownload.empty()) return canonicalReport == canonicalDownload;
    return report == download;
}

}  // namespace pagoro
