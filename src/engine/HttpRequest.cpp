/*
 * Builds the header lines of an HTTP request as plain text, one string per line without a line
 * ending. The fixed lines come first, and the optional ones join only when their request fields
 * are filled. The lines for continuing a download come last, because they also rewrite one that is
 * already in the list.
 */
#include "engine/HttpRequest.h"

#include <QByteArray>
#include <QLocale>

#include <curl/curl.h>

#include <memory>

#include "engine/ParsedURL.h"
#include "text/UrlHelpers.h"

namespace pagoro {

namespace {

constexpr const char* acceptList = "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";
constexpr const char* oldUserAgent = "Mozilla/3.0 (compatible)";

}  // namespace

std::string hostHeaderValue(const std::string& url) {
    const std::optional<ParsedURL> parsed = ParsedURL::parse(url);
    if (!parsed) return {};
    const std::string port = parsed->part(CURLUPART_PORT, CURLU_NO_DEFAULT_PORT);
    return parsed->part(CURLUPART_HOST) + (port.empty() ? "" : ":" + port);
}

// The C locale keeps day and month names English, and the time must be UTC because "GMT" is
// appended as mere text.
std::string httpDate(const QDateTime& time) {
    return QLocale::c().toString(time.toUTC(), u"ddd, dd MMM yyyy hh:mm:ss").toStdString() + " GMT";
}

std::vector<std::string> requestHeaderLines(const HttpRequest& request) {
    const bool post = request.method == "POST";
    std::vector<std::string> lines{"Accept-Language: de,en", "Accept-Charset: iso-8859-1,*,utf-8",
                                   "Accept-Encoding: gzip", std::string("Accept: ") + acceptList};
    // The referer names the page, never the login it was fetched with nor a fragment (a view's route).
    if (!request.referer.empty())
        lines.push_back("Referer: " + withoutUserInfo(request.referer.substr(0, request.referer.find('#'))));
    if (post) lines.push_back("Content-Type: application/x-www-form-urlencoded");
    lines.push_back("User-Agent: " + (request.userAgent.empty() ? std::string(oldUserAgent) : request.userAgent));
    lines.push_back("Host: " + hostHeaderValue(request.url));
    if (post) lines.push_back("Content-Length: " + std::to_string(request.postBody.size()));
    // A valid time wins over the ready-made text, so at most one such line is sent.
    if (request.modifiedSinceUtc && request.modifiedSinceUtc->isValid())
        lines.push_back("If-Modified-Since: " + httpDate(*request.modifiedSinceUtc));
    else if (!request.ifModifiedSince.empty())
        lines.push_back("If-Modified-Since: " + request.ifModifiedSince);
    if (!request.ifNoneMatch.empty()) lines.push_back("If-None-Match: " + request.ifNoneMatch);
    if (!request.userName.empty()) {
        const QByteArray login = QByteArray::fromStdString(request.userName + ":" + request.password);
        lines.push_back("Authorization: Basic " + login.toBase64().toStdString());
    }
    // Either end may be empty: "500" as begin gives "bytes=500-", as end "bytes=-500", the last
    // 500 bytes.
    if (!request.rangeBegin.empty() || !request.rangeEnd.empty())
        lines.push_back("Range: bytes=" + request.rangeBegin + "-" + request.rangeEnd);
    addResumeLines(lines, request);
    return lines;
}

void addResumeLines(std::vector<std::string>& lines, const HttpRequest& request) {
    // Without a validator the server could not tell whether the earlier bytes still fit.
    if (request.resumeFrom <= 0 || request.resumeValidator.empty()) return;
    // Ranges count bytes as encoded, so gzip would shift the offset's meaning.
    for (std::string& line : lines)
        if (line.starts_with("Accept-Encoding:")) line = "Accept-Encoding: identity";
    lines.push_back("Range: bytes=" + std::to_string(request.resumeFrom) + "-");
    lines.push_back("If-Range: " + request.resumeValidator);
}

}  // namespace pagoro
