#pragma once
// What a transfer hands to a web archive as it goes: the request as sent and the answer as it
// came over the wire, before any content decoding. Called from inside libcurl's callbacks, so an
// implementation only writes and never calls back into libcurl.

#include <cstdint>
#include <string>
#include <string_view>

namespace pagoro {

// How a transfer ended, for its archive record.
struct WireEnding {
    std::string ipAddress;  // the server's address as connected, empty when none
    // Empty for a whole answer; else the WARC-Truncated reason ("length", "time", "disconnect",
    // "unspecified").
    std::string truncated;
};

class WireSink {
public:
    virtual ~WireSink() = default;
    // The request's header block as sent (request line, header lines, empty line); may come more
    // than once (a retry on a new connection): the last one counts.
    virtual void requestHead(std::string_view bytes) = 0;
    // A request body as sent (a form posted).
    virtual void requestBody(std::string_view bytes) = 0;
    // One header line of an answer with its line end; a status line starts a new answer (an
    // interim 100 is followed by the real one).
    virtual void responseHeaderLine(std::string_view line) = 0;
    // Body bytes as they came, before decoding. False ends the transfer (the spool failed).
    virtual bool responseBody(std::string_view bytes) = 0;
    // Once, when the transfer has ended: the records are written.
    virtual void ended(const WireEnding& ending) = 0;
};

}  // namespace pagoro
