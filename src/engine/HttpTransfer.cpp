#include "engine/HttpTransfer.h"

#include <algorithm>
#include <charconv>

#include "engine/PartialFile.h"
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
    useCookies(m_request.cookieFile);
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
    // gzip bodies are decoded here as they arrive (BodyDecoder), not by libcurl, which takes a
    // gzip stream cut before its end for a whole one; the Accept-Encoding line comes from the list.
    curl_easy_setopt(handle, CURLOPT_HTTP_CONTENT_DECODING, 0L);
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

void HttpTransfer::setWireSink(std::unique_ptr<WireSink> sink) {
    m_wire = std::move(sink);
    if (!m_wire) return;
    // The request as sent is only told through the debug callback; verbose output goes there too,
    // never to the terminal.
    curl_easy_setopt(easy(), CURLOPT_DEBUGFUNCTION, &HttpTransfer::debugCallback);
    curl_easy_setopt(easy(), CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(easy(), CURLOPT_VERBOSE, 1L);
}

// Inside libcurl: the request header and body as they went out.
int HttpTransfer::debugCallback(CURL*, curl_infotype type, char* data, size_t size, void* self) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    if (!transfer->m_wire) return 0;
    if (type == CURLINFO_HEADER_OUT) transfer->m_wire->requestHead(std::string_view(data, size));
    if (type == CURLINFO_DATA_OUT) transfer->m_wire->requestBody(std::string_view(data, size));
    return 0;
}

std::string HttpTransfer::documentNameOf(std::string_view url) {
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
    if (transfer->m_wire) transfer->m_wire->responseHeaderLine(std::string_view(data, size * count));
    transfer->headerLine(std::string_view(data, size * count));
    // An answer announced larger than the limit ends at its header.
    if (transfer->m_tooLarge) return 0;
    return size * count;
}

void HttpTransfer::headerLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (startsWithNoCase(line, "HTTP/")) {
        const auto blank = line.find(' ');
        m_status = blank == std::string_view::npos ? 0 : static_cast<int>(decimal(line.substr(blank + 1, 3)));
        m_statusText = blank == std::string_view::npos || line.size() < blank + 5 ? std::string()
                                                                                  : trim(line.substr(blank + 5));
        m_announced = -1;
        m_location.clear();
        m_retryAfter.clear();
        m_contentType.clear();
        m_entityTag.clear();
        m_lastModified.clear();
        m_encoding.clear();
        m_contentRange.clear();
        m_conflictingLength = false;
    } else if (line.empty()) {
        if (m_status >= 100 && m_status < 200) return;  // an interim answer; the real one follows
        if (!headerEnded()) return;
        m_headerPending = true;
        m_locationPending = m_status >= 300 && m_status < 400 && !m_location.empty();
        scheduleDelivery();
    } else if (startsWithNoCase(line, "Content-Length:")) {
        // Two lines that disagree leave the body's end unknown: libcurl takes the last one.
        const std::int64_t length = decimal(trim(line.substr(15)));
        if (m_announced != -1 && length != m_announced) m_conflictingLength = true;
        m_announced = length;
    } else if (startsWithNoCase(line, "Content-Encoding:")) {
        m_encoding = trim(line.substr(17));
    } else if (startsWithNoCase(line, "Content-Range:")) {
        m_contentRange = trim(line.substr(14));
    } else if (startsWithNoCase(line, "Content-Type:")) {
        const std::string value = asciiLower(trim(line.substr(13)));
        m_contentType = trim(value.substr(0, value.find(';')));
    } else if (startsWithNoCase(line, "Location:")) {
        m_location = trim(line.substr(9));
    } else if (startsWithNoCase(line, "Retry-After:")) {
        m_retryAfter = trim(line.substr(12));
    } else if (startsWithNoCase(line, "ETag:")) {
        m_entityTag = trim(line.substr(5));
    } else if (startsWithNoCase(line, "Last-Modified:")) {
        m_lastModified = trim(line.substr(14));
    }
}

// The final answer's header is complete: its body gets room and its decoder. False when the
// announced length is beyond the size limit.
bool HttpTransfer::headerEnded() {
    if (m_request.method == "HEAD") return true;
    if (m_sizeLimit > 0 && m_announced > m_sizeLimit) {
        m_tooLarge = true;
        return false;
    }
    choosePartial();
    m_body.expect(m_announced);
    m_decoder = BodyDecoder::forEncoding(m_encoding);
    return true;
}

// What the answer means for the partial file: a 206 with the asked rest continues it; any other
// answer of the file starts it again (the old bytes go at once, whatever comes of this answer);
// an answer that is not the file leaves it alone. Only an unencoded body can be continued later.
void HttpTransfer::choosePartial() {
    const bool identity = BodyDecoder::forEncoding(m_encoding) == nullptr;
    const bool asked = m_request.resumeFrom > 0;
    if (asked && m_status == 416) {  // the partial is as long as the file or longer: it goes
        m_rangeUnusable = true;
        m_body.removeOldPartial();
    }
    if (m_status / 100 != 2) {
        m_body.forgoPartial();
        return;
    }
    if (asked && m_status == 206) {
        m_body.setPartialValidator(m_request.resumeValidator);
        if (identity && rangeContinues(m_contentRange, m_request.resumeFrom, m_announced) &&
            m_body.continuePartial(m_request.resumeFrom)) {
            m_resumed = true;
            m_reportedBody = m_body.size();  // an abort before the first block keeps the partial whole
            return;
        }
        m_rangeUnusable = true;  // broken: the attempt after it starts again
        m_body.removeOldPartial();
        m_body.forgoPartial();
        return;
    }
    m_body.removeOldPartial();
    m_body.setPartialValidator(identity && m_status == 200 ? rangeValidator(m_entityTag, m_lastModified) : std::string());
}

bool HttpTransfer::acceptDecoded(std::string_view piece) {
    if (m_keepLimit > 0 && m_body.size() + static_cast<std::int64_t>(piece.size()) >= m_keepLimit) {
        piece = piece.substr(0, static_cast<std::size_t>(m_keepLimit - m_body.size()));
        m_cutAtLimit = true;
    }
    if (m_sizeLimit > 0 && m_body.size() + static_cast<std::int64_t>(piece.size()) > m_sizeLimit) {
        m_tooLarge = true;
        return false;
    }
    if (!m_body.append(piece)) {
        m_localFailure = true;
        return false;
    }
    return !m_cutAtLimit;
}

size_t HttpTransfer::writeCallback(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    if (transfer->wasAborted()) return 0;
    transfer->noteReceived();
    const std::string_view block(data, size * count);
    transfer->m_rawBody += static_cast<std::int64_t>(block.size());
    // An archive that cannot keep up stops recording this transfer; the copy goes on.
    if (transfer->m_wire) transfer->m_wire->responseBody(block);
    const auto accept = [transfer](std::string_view piece) { return transfer->acceptDecoded(piece); };
    const bool taken = transfer->m_decoder ? transfer->m_decoder->feed(block, accept) : accept(block);
    if (!taken) {
        if (transfer->m_decoder && transfer->m_decoder->failed()) transfer->m_undecodable = true;
        transfer->updateReceived();
        transfer->m_dataPending = true;
        transfer->scheduleDelivery();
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
    HttpEnding ending;
    ending.aborted = wasAborted();
    ending.stalled = stalled();
    if (wasAborted()) {
        m_body.truncate(m_reportedBody);
        m_received = m_reportedReceived;
        m_errorText = stalled() ? "No data received within the stall limit" : "Connection aborted on request";
    } else {
        updateReceived();
        if (m_cutAtLimit && result == CURLE_WRITE_ERROR) result = CURLE_OK;  // ended here on purpose
        // A compressed stream that stops before its end lost its last part, whatever the framing says.
        if (result == CURLE_OK && m_decoder && m_received > 0 && !m_cutAtLimit && !m_decoder->complete())
            m_undecodable = true;
        if (m_localFailure)
            m_errorText = m_body.errorText();
        else if (m_tooLarge)
            m_errorText = "Larger than the size limit";
        else if (m_undecodable)
            m_errorText = "The body could not be decoded (" + m_encoding + ")";
        else if (stalled())
            m_errorText = "No data received within the stall limit";
        else if (result != CURLE_OK)
            m_errorText = curlMessage(result);
    }
    ending.code = result;
    ending.curlWords = result == CURLE_OK ? std::string() : curlMessage(result);
    ending.tooLarge = m_tooLarge;
    ending.undecodable = m_undecodable;
    ending.encoding = m_encoding;
    ending.localFailure = m_localFailure;
    ending.localWords = m_body.errorText();
    ending.conflictingLength = m_conflictingLength;
    ending.rangeAsked = !m_request.rangeBegin.empty() || m_request.resumeFrom > 0;
    ending.rangeBegin = m_request.resumeFrom > 0 ? std::to_string(m_request.resumeFrom) : m_request.rangeBegin;
    ending.rangeUnusable = m_rangeUnusable;
    ending.contentRange = m_contentRange;
    ending.head = m_request.method == "HEAD";
    ending.status = m_status;
    ending.statusText = m_statusText;
    ending.announced = m_announced;
    // Without a length (chunked) the wire count may lag behind what was taken: the larger counts.
    ending.received = std::max(m_received, m_rawBody);
    ending.hasLocation = !m_location.empty();
    long osErrno = 0;
    if (curl_easy_getinfo(easy(), CURLINFO_OS_ERRNO, &osErrno) == CURLE_OK) ending.osErrno = static_cast<int>(osErrno);
    m_outcome = judgeHttpEnding(ending);
    if (m_tooLarge) m_outcome.detail = std::to_string(m_sizeLimit / (1024 * 1024));
    if (m_wire) {
        WireEnding wire;
        char* ip = nullptr;
        if (curl_easy_getinfo(easy(), CURLINFO_PRIMARY_IP, &ip) == CURLE_OK && ip) wire.ipAddress = ip;
        // An answer cut short, whichever end cut it; a redirect left after its whole body is not.
        const bool cut = !m_outcome.whole() && !(m_announced >= 0 && m_rawBody >= m_announced);
        if (cut || (wasAborted() && m_announced < 0 && m_request.method != "HEAD"))
            wire.truncated = m_tooLarge ? "length" : stalled() ? "time" : wasAborted() ? "unspecified" : "disconnect";
        m_wire->ended(wire);
        m_wire.reset();
    }
}

}  // namespace pagoro
