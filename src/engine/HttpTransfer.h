#pragma once
// One HTTP or HTTPS request as HTTP/1.0, with exactly the header lines of requestHeaderLines().
// Redirects are reported, never followed; gzip bodies arrive decoded (decoded here as they stream,
// so a cut or undecodable stream is seen); certificates are checked. outcome() says how it ended.
// No time limit but the stall limit (setStallLimit): a request that goes on receiving runs until
// it is aborted. Only http and https are spoken: any other address fails at the start without
// reading anything.

#include <cstdint>
#include <functional>
#include <string>

#include <curl/curl.h>

#include <memory>

#include "archive/WireSink.h"
#include "engine/BodyDecoder.h"
#include "engine/CurlTransfer.h"
#include "engine/HttpRequest.h"
#include "engine/ReceivedBody.h"
#include "engine/TransferOutcome.h"

namespace pagoro {

class HttpTransfer : public CurlTransfer {
public:
    HttpTransfer(CurlMulti& multi, HttpRequest request, QObject* parent = nullptr);
    ~HttpTransfer() override;

    // Events, set before start(); each runs from the event loop. The order is onHeaderEnd,
    // onLocation, onData (as blocks arrive), onDone (CurlTransfer).
    std::function<void()> onHeaderEnd;  // the final answer's header is complete
    std::function<void(std::int64_t received, std::int64_t announced)> onData;
    std::function<void(std::string location)> onLocation;  // a 3xx answer with a Location header

    // Before start(): a body that grows past ReceivedBody::SpillThreshold (decoded) goes on in a
    // temporary file in the directory. A failure to write it ends the transfer.
    void allowSpill(std::string directory) { m_body.allowSpill(std::move(directory)); }

    // Before start(): the body may live in the target's partial file (see ReceivedBody::usePartial);
    // a request with resumeFrom continues it when the answer is the asked rest.
    void usePartial(std::string path) { m_body.usePartial(std::move(path), m_request.url); }
    // The answer continued the partial file (a 206 with the asked rest).
    bool resumed() const { return m_resumed; }

    // Before start(): a body that decodes to more than this many bytes (or announces more) ends
    // the transfer as failed, TooLarge (0: no limit).
    void setSizeLimit(std::int64_t bytes) { m_sizeLimit = bytes; }
    // Before start(): the body is cut after this many decoded bytes and the transfer ends there,
    // as if the answer had ended; cutAtLimit() says it happened. For answers of which only the
    // start matters (robots.txt), whatever their encoding.
    void setKeepLimit(std::int64_t bytes) { m_keepLimit = bytes; }
    bool cutAtLimit() const { return m_cutAtLimit; }
    // Before start(): the request as sent and the answer as it came over the wire (before
    // decoding) also go to this sink, for a web archive; it hears the end once the outcome is known.
    void setWireSink(std::unique_ptr<WireSink> sink);

    // How the transfer really ended; valid once onDone runs.
    const TransferOutcome& outcome() const { return m_outcome; }

    const HttpRequest& request() const { return m_request; }
    // Content-Length of the final answer, -1 when it has none.
    std::int64_t announcedLength() const { return m_announced; }
    // Body bytes as they came over the wire (before gzip decoding): comparable with
    // announcedLength(), so a short answer shows as receivedCount() < announcedLength().
    std::int64_t receivedCount() const { return m_received; }
    // The body, decoded: in memory or, once spilled, in its temporary file.
    ReceivedBody& receivedBody() { return m_body; }
    // The body while it is in memory (always, unless spilling was allowed).
    const std::string& body() const { return m_body.memory(); }
    // Redirects are not followed: the request URL as given.
    const std::string& finalURL() const { return m_request.url; }
    // The text after the last "/" of the request URL's path, with its query ("b.htm?x=1").
    std::string documentName() const { return documentNameOf(m_request.url); }
    static std::string documentNameOf(std::string_view url);
    const std::string& location() const { return m_location; }
    // The final answer's Retry-After value as sent; empty when it had none.
    const std::string& retryAfter() const { return m_retryAfter; }
    // The media type of the final answer, lower case without parameters ("text/css"); empty when
    // the server named none.
    const std::string& contentType() const { return m_contentType; }
    // The final answer's ETag and Last-Modified values as sent; empty when it had none.
    const std::string& entityTag() const { return m_entityTag; }
    const std::string& lastModified() const { return m_lastModified; }
    // The server as named in the Host line: host, plus ":port" when not the default.
    std::string hostName() const;
    int statusCode() const { return m_status; }  // 0 until an answer arrived
    // Started, and the host name lookup has not finished yet.
    bool isResolving() const;
    // Empty after success; libcurl's message after a failure; "Connection aborted on request";
    // "No data received within the stall limit"; the reason when the body could not be written
    // to its temporary file.
    const std::string& errorText() const { return m_errorText; }

protected:
    void progress() override;
    void finished(CURLcode result) override;

private:
    static size_t headerCallback(char* data, size_t size, size_t count, void* self);
    static size_t writeCallback(char* data, size_t size, size_t count, void* self);
    static int debugCallback(CURL* handle, curl_infotype type, char* data, size_t size, void* self);
    void headerLine(std::string_view line);
    void updateReceived();
    bool headerEnded();
    void choosePartial();
    bool acceptDecoded(std::string_view piece);

    HttpRequest m_request;
    curl_slist* m_headers = nullptr;
    ReceivedBody m_body;
    std::string m_location;
    std::string m_retryAfter;
    std::string m_contentType;
    std::string m_entityTag, m_lastModified;
    std::string m_errorText;
    std::int64_t m_announced = -1;
    std::int64_t m_received = 0;
    std::int64_t m_reportedBody = 0;  // what the last onData covered; an abort keeps only that
    std::int64_t m_reportedReceived = 0;
    int m_status = 0;
    bool m_headerPending = false;
    bool m_locationPending = false;
    bool m_dataPending = false;
    bool m_localFailure = false;  // the body could not be written
    // The framing and encoding of the final answer, for outcome().
    std::string m_statusText;
    std::string m_encoding;
    std::string m_contentRange;
    bool m_resumed = false;
    bool m_rangeUnusable = false;  // a 206 to a resume that does not continue the partial
    bool m_conflictingLength = false;
    std::unique_ptr<BodyDecoder> m_decoder;
    bool m_undecodable = false;
    std::int64_t m_sizeLimit = 0;
    std::int64_t m_keepLimit = 0;
    bool m_tooLarge = false;
    bool m_cutAtLimit = false;
    std::int64_t m_rawBody = 0;  // body bytes handed over by libcurl, before decoding
    TransferOutcome m_outcome;
    std::unique_ptr<WireSink> m_wire;
};

}  // namespace pagoro
