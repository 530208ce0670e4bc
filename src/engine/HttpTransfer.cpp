#include "engine/HttpTransfer.h"

#include <charconv>

#include "text/StringHelpers.h"
#include "text/UrlHelpers.h"

namespace pagoro {

namespace {

// libcurl adds header lines of its own unless the list names them; an empty value ("Expect:")
// suppresses a line. An empty "Host:" first keeps libcurl from putting its Host line right
// after the request line, so that ours goes out in its own place.
constexpr const char* hostSuppressor = "Host:";
constexpr const char* suppressed[] = {"Expect:", "Pragma:", "Proxy-Connection:"};

std::int64_t decimal(std::string_view text) {
    std::int64_t value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= 0 ? value : -1;
}

}  // namespace

HttpTransfer::HttpTransfer(CurlMulti& multi, HttpRequest request, QObject* parent)
    : CurlTransfer(multi, parent), m_request(std::move(request)) {
    CURL* handle = easy();
    trustCertificates(m_request.caCertificates);
    // Pages name files with blanks and other bytes a request line cannot carry; the request sends
    // them escaped, while the address (and so the local name) stays as the page wrote it.
    curl_easy_setopt(handle, CURLOPT_URL, escapeRequestURL(m_request.url).c_str());
    // The engine hands over web addresses only; this holds even when a check before it fails.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // A kept connection saves a handshake (two with TLS) per file; the header lines are the same.
    if (m_request.http10) {
        curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
        curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);
    } else {
        curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_2TLS);
        // Requests started together wait for the first TLS connection to a server to say whether it
        // speaks HTTP/2, and then share it, instead of each opening one of its own. (Plain HTTP
        // stays HTTP/1.1, where nothing is shared and nothing is worth the wait.)
        if (startsWithNoCase(m_request.url, "https://")) curl_easy_setopt(handle, CURLOPT_PIPEWAIT, 1L);
    }
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    // Decodes gzip bodies; the Accept-Encoding line itself comes from the list below.
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "gzip");
    curl_easy_setopt(handle, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);

    m_headers = curl_slist_append(m_headers, hostSuppressor);
    for (const std::string& line : requestHeaderLines(m_request)) m_headers = curl_slist_append(m_headers, line.c_str());
    for (const char* line : suppressed) m_headers = curl_slist_append(m_headers, line);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, m_headers);

    if (m_request.method == "HEAD") {
        curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    } else if (m_request.method == "POST") {
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_request.postBody.size()));
        curl_easy_setopt(handle, CURLOPT_COPYPOSTFIELDS, m_request.postBody.c_str());
    } else if (m_request.method != "GET") {
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, m_request.method.c_str());
    }

    if (!m_request.proxyHost.empty()) {
        curl_easy_setopt(handle, CURLOPT_PROXY, m_request.proxyHost.c_str());
        if (const std::int64_t port = decimal(m_request.proxyPort); port > 0)
            curl_easy_setopt(handle, CURLOPT_PROXYPORT, static_cast<long>(port));
    }

    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &HttpTransfer::headerCallback);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &HttpTransfer::writeCallback);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
}

HttpTransfer::~HttpTransfer() {
    // The handle goes in the base destructor; it must not be used with a freed list before that.
    curl_easy_setopt(easy(), CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(m_headers);
}

std::string HttpTransfer::documentName() const {
    std::string_view url = m_request.url;
    url = url.substr(0, url.find('#'));
    const auto query = url.find('?');
    const std::string_view path = url.substr(0, query);
    const auto scheme = path.find("://");
    const auto slash = path.rfind('/');
    std::string name;
    if (slash != std::string_view::npos && (scheme == std::string_view::npos || slash > scheme + 2))
        name = path.substr(slash + 1);
    if (query != std::string_view::npos) name += url.substr(query);
    return name;
}

std::string HttpTransfer::hostName() const { return hostHeaderValue(m_request.url); }

bool HttpTransfer::isResolving() const {
    if (!isRunning()) return false;
    curl_off_t lookup = 0, connect = 0;
    curl_easy_getinfo(easy(), CURLINFO_NAMELOOKUP_TIME_T, &lookup);
    curl_easy_getinfo(easy(), CURLINFO_CONNECT_TIME_T, &connect);
    return lookup == 0 && connect == 0;
}

// Inside libcurl: only gathers. Every answer's header passes here (an interim 100 too); the
// values describe the last one.
size_t HttpTransfer::headerCallback(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    if (transfer->wasAborted()) return 0;
    transfer->noteReceived();
    transfer->headerLine(std::string_view(data, size * count));
    return size * count;
}

void HttpTransfer::headerLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (startsWithNoCase(line, "HTTP/")) {
        const auto blank = line.find(' ');
        m_status = blank == std::string_view::npos ? 0 : static_cast<int>(decimal(line.substr(blank + 1, 3)));
        m_announced = -1;
        m_location.clear();
        m_contentType.clear();
    } else if (line.empty()) {
        if (m_status >= 100 && m_status < 200) return;  // an interim answer; the real one follows
        if (m_request.method != "HEAD") m_body.expect(m_announced);
        m_headerPending = true;
        m_locationPending = m_status >= 300 && m_status < 400 && !m_location.empty();
        scheduleDelivery();
    } else if (startsWithNoCase(line, "Content-Length:")) {
        m_announced = decimal(trim(line.substr(15)));
    } else if (startsWithNoCase(line, "Content-Type:")) {
        const std::string value = asciiLower(trim(line.substr(13)));
        m_contentType = trim(value.substr(0, value.find(';')));
    } else if (startsWithNoCase(line, "Location:")) {
        m_location = trim(line.substr(9));
    }
}

size_t HttpTransfer::writeCallback(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    if (transfer->wasAborted()) return 0;
    transfer->noteReceived();
    if (!transfer->m_body.append(std::string_view(data, size * count))) {
        transfer->m_localFailure = true;
        return 0;  // libcurl ends the transfer with a write error
    }
    transfer->updateReceived();
    transfer->m_dataPending = true;
    transfer->scheduleDelivery();
    return size * count;
}

void HttpTransfer::updateReceived() {
    curl_off_t received = 0;
    if (curl_easy_getinfo(easy(), CURLINFO_SIZE_DOWNLOAD_T, &received) == CURLE_OK) m_received = received;
}

void HttpTransfer::progress() {
    if (m_headerPending) {
        m_headerPending = false;
        if (onHeaderEnd) onHeaderEnd();
        if (wasAborted()) return;
    }
    if (m_locationPending) {
        m_locationPending = false;
        if (onLocation) onLocation(m_location);
        if (wasAborted()) return;
    }
    if (m_dataPending) {
        m_dataPending = false;
        m_reportedBody = m_body.size();
        m_reportedReceived = m_received;
        if (onData) onData(m_received, m_announced);
    }
}

void HttpTransfer::finished(CURLcode result) {
    if (wasAborted()) {
        m_body.truncate(m_reportedBody);
        m_received = m_reportedReceived;
        m_errorText = stalled() ? "No data received within the stall limit" : "Connection aborted on request";
        return;
    }
    updateReceived();
    if (m_localFailure)
        m_errorText = m_body.errorText();
    else if (result != CURLE_OK)
        m_errorText = curlMessage(result);
}

}  // namespace pagoro
