#pragma once
// How one transfer really ended, made once from libcurl's result code, the status, the framing
// (Content-Length, chunked, Content-Range) and the decoding of the body. Every consumer (saving,
// cache, counts, output lines, panels) reads this value instead of guessing from sizes, so a body
// cut by a reset can never pass as whole because nobody announced its length.

#include <curl/curl.h>

#include <cstdint>
#include <string>

namespace pagoro {

// Why a transfer did not arrive whole.
enum class FailureCause {
    None,
    Refused,  // connection refused
    HostNotFound,
    Timeout,            // a time limit, or less than a byte a second for the stall limit
    Stalled,            // nothing at all for the stall limit
    HttpStatus,         // an error answer (4xx, 5xx): status and its text
    Certificate,        // libcurl's words about the server's certificate
    TooLarge,           // more than MaxFileSize
    Broken,             // cut, reset or badly chunked before its end
    Undecodable,        // a content encoding that does not decode, or a cut compressed stream
    ConflictingLength,  // two different Content-Length lines
    UnaskedRange,       // a part of the file (206) that was not asked for
    RedirectWithoutLocation,
    TooManyRedirects,
    NotWebAddress,
    Excluded,    // robots.txt of its server forbids it
    LocalWrite,  // the body could not be written here
    Cancelled,
    Other,  // libcurl's words
};

struct TransferOutcome {
    enum class Kind { Whole, Broken, Failed };
    Kind kind = Kind::Whole;
    FailureCause cause = FailureCause::None;
    std::int64_t received = 0;    // body bytes as they came over the wire
    std::int64_t announced = -1;  // Content-Length, -1 when none
    int status = 0;
    std::string detail;  // the status text, libcurl's words, the encoding or the limit

    bool whole() const { return kind == Kind::Whole; }
    bool broken() const { return kind == Kind::Broken; }
    // What SaveBroken may keep: a transfer shorter than its announced length, nothing else.
    bool keepable() const { return broken() && announced > 0 && received > 0 && received < announced; }

    static TransferOutcome failed(FailureCause cause, std::string detail = {});
};

// What an HTTP transfer knows when libcurl is done with it.
struct HttpEnding {
    CURLcode code = CURLE_OK;
    std::string curlWords;  // libcurl's error buffer, else the code's text
    bool aborted = false;   // by the engine or the stall limit
    bool stalled = false;
    bool tooLarge = false;      // MaxFileSize reached
    bool undecodable = false;   // the decoder refused the body, or its stream did not end
    std::string encoding;       // Content-Encoding as sent
    bool localFailure = false;  // the body could not be written
    std::string localWords;
    bool conflictingLength = false;
    bool rangeAsked = false;
    std::string rangeBegin;    // the first byte asked for, when a range was asked
    std::string contentRange;  // as sent, empty when none
    bool rangeUnusable = false;  // a 206 or 416 to a resume that does not continue the partial file
    bool head = false;         // a HEAD request has no body to judge
    int status = 0;
    std::string statusText;
    std::int64_t announced = -1;
    std::int64_t received = 0;
    bool hasLocation = false;
    int osErrno = 0;  // the system's error of a failed connect
};

TransferOutcome judgeHttpEnding(const HttpEnding& ending);

// The reason in the user's language ('g' German); empty for a whole transfer.
std::string reasonText(const TransferOutcome& outcome, char languageFlag);
// The reason's kind for a count by reason ("broken", "HTTP 404", "timeout").
std::string reasonKind(const TransferOutcome& outcome, char languageFlag);
// A kept broken file: "broken, kept: 4,096 of 200,000 bytes".
std::string keptBrokenText(const TransferOutcome& outcome, char languageFlag);

}  // namespace pagoro
