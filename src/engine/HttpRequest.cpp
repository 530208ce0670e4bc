#include "engine/HttpRequest.h"

#include <QByteArray>
#include <QLocale>

#include <curl/curl.h>

#include <memory>

#include "text/UrlHelpers.h"

namespace pagoro {

namespace {

constexpr const char* acceptList = "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";
constexpr const char* userAgent = "Mozilla/3.0 (compatible)";

std::string urlPart(CURLU* url, CURLUPart part, unsigned flags) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK) return {};
    std::string result(text);
    curl_free(text);
    return result;
}

}  // namespace

std::string hostHeaderValue(const std::string& url) {
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), &curl_url_cleanup);
    if (curl_url_set(parsed.get(), CURLUPART_URL, escapeRequestURL(url).c_str(), 0) != CURLUE_OK) return {};
    const std::string port = urlPart(parsed.get(), CURLUPART_PORT, CURLU_NO_DEFAULT_PORT);
    return urlPart(parsed.get(), CURLUPART_HOST, 0) + (port.empty() ? "" : ":" + port);
}

std::string httpDate(const QDateTime& time) {
    return QLocale::c().toString(time.toUTC(), u"ddd, dd MMM yyyy hh:mm:ss").toStdString() + " GMT";
}

std::vector<std::string> requestHeaderLines(const HttpRequest& request) {
    const bool post = request.method == "POST";
    std::vector<std::string> lines{"Accept-Language: de,en", "Accept-Charset: iso-8859-1,*,utf-8",
                                   "Accept-Encoding: gzip", std::string("Accept: ") + acceptList};
    // The referer names the page, never the login it was fetched with.
    if (!request.referer.empty()) lines.push_back("Referer: " + withoutUserInfo(request.referer));
    if (post) lines.push_back("Content-Type: application/x-www-form-urlencoded");
    lines.push_back(std::string("User-Agent: ") + userAgent);
    lines.push_back("Host: " + hostHeaderValue(request.url));
    if (post) lines.push_back("Content-Length: " + std::to_string(request.postBody.size()));
    if (request.modifiedSinceUtc && request.modifiedSinceUtc->isValid())
        lines.push_back("If-Modified-Since: " + httpDate(*request.modifiedSinceUtc));
    if (!request.userName.empty()) {
        const QByteArray login = QByteArray::fromStdString(request.userName + ":" + request.password);
        lines.push_back("Authorization: Basic " + login.toBase64().toStdString());
    }
    if (!request.rangeBegin.empty() || !request.rangeEnd.empty())
        lines.push_back("Range: bytes=" + request.rangeBegin + "-" + request.rangeEnd);
    return lines;
}

}  // namespace pagoro
