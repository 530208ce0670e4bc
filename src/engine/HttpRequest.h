#pragma once
// What the engine asks of one HTTP request, and the header lines that go on the wire for it.

#include <QDateTime>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pagoro {

struct HttpRequest {
    std::string url;
    std::string method = "GET";  // "GET", "POST" or "HEAD"
    std::string referer;
    std::string userName, password;
    std::string proxyHost, proxyPort;
    std::optional<QDateTime> modifiedSinceUtc;  // sent as UTC (toUTC()): give it its true time zone
    std::string rangeBegin, rangeEnd;  // decimal texts, empty for none
    // The validators of an earlier copy as its server sent them (If-None-Match, and If-Modified-Since
    // unless modifiedSinceUtc is given); empty for none.
    std::string ifNoneMatch, ifModifiedSince;
    // Continues a partial file: the rest from this byte, if the file still has this validator
    // (If-Range); 0: the whole file.
    std::int64_t resumeFrom = 0;
    std::string resumeValidator;
    std::string postBody;
    // HTTP/1.0 with a connection of its own (setting Http10); otherwise HTTP/1.1, or HTTP/2 over
    // TLS where the server offers it, on a connection kept for the next request to the server.
    bool http10 = false;
    // A PEM file of certificates trusted beside the system's (setting CACertificates); empty: none.
    std::string caCertificates;
    // The User-Agent line's value; empty: "Mozilla/3.0 (compatible)", the agent of the old lines.
    std::string userAgent;
    // A Netscape cookies.txt whose cookies join the run's store (setting CookieFile); empty: none.
    std::string cookieFile;
};

// The header lines after the request line, in the order and under the conditions servers have
// always seen from Pagoro ("Name: value", without line ends).
std::vector<std::string> requestHeaderLines(const HttpRequest& request);

// A request that continues a partial file asks for the rest, only while the file is the one the
// bytes came from, and unencoded: the bytes on disk are the file's own, which a compressed answer's
// ranges are not.
void addResumeLines(std::vector<std::string>& lines, const HttpRequest& request);

// The Host line's value: the URL's host, with ":port" when the URL names a port other than its
// scheme's default. Empty when the URL cannot be read.
std::string hostHeaderValue(const std::string& url);

// "Sun, 06 Nov 1994 08:49:37 GMT": the date form of If-Modified-Since.
std::string httpDate(const QDateTime& time);

}  // namespace pagoro
