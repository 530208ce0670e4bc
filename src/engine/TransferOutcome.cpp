/*
 * Reduces what is known at the end of an HTTP transfer to one verdict and later puts that verdict
 * into words. judgeHttpEnding tests the facts in a fixed order and the first match decides, so
 * moving a test changes the cause that is reported. The helpers above it build the outcome and
 * copy the sizes and the status into it. reasonText, reasonKind and keptBrokenText work from the
 * outcome alone, with no access to the HttpEnding, so whatever they print has to be stored there
 * first.
 */
#include "engine/TransferOutcome.h"

#include <cerrno>

#include "engine/EngineTexts.h"
#include "text/StringHelpers.h"

namespace pagoro {

namespace {

namespace t = texts::engine;

// Each return of judgeHttpEnding passes through here, directly or by way of brokenBy and failedBy,
// so the byte counts and the status are filled in for whole transfers too.
TransferOutcome withSizes(TransferOutcome outcome, const HttpEnding& ending) {
    outcome.received = ending.received;
    outcome.announced = ending.announced;
    outcome.status = ending.status;
    return outcome;
}

// Differs from failedBy only in the kind, but that decides whether keepable() can be true: a
// Failed outcome is never kept, however many bytes arrived.
TransferOutcome brokenBy(FailureCause cause, const HttpEnding& ending, std::string detail = {}) {
    TransferOutcome outcome = TransferOutcome::failed(cause, std::move(detail));
    outcome.kind = TransferOutcome::Kind::Broken;
    return withSizes(std::move(outcome), ending);
}

TransferOutcome failedBy(FailureCause cause, const HttpEnding& ending, std::string detail = {}) {
    return withSizes(TransferOutcome::failed(cause, std::move(detail)), ending);
}

// Codes that concern a certificate by themselves. CURLE_SSL_CONNECT_ERROR is not among them, since
// it also covers other handshake failures; judgeHttpEnding looks at its words instead.
bool certificateCode(CURLcode code) {
    switch (code) {
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return true;
        default:
            return false;
    }
}

// libcurl's words about a certificate without its own "SSL certificate problem: " in front, which
// the reason says already: "certificate has expired", "self-signed certificate".
std::string certificateWords(std::string_view words) {
    constexpr std::string_view prefix = "SSL certificate problem: ";
    if (words.substr(0, prefix.size()) == prefix) words.remove_prefix(prefix.size());
    return std::string(words);
}

// The first byte of "bytes a-b/n"; empty when the text is not of that form.
std::string rangeStart(std::string_view contentRange) {
    // "bytes 100-199/200" gives "100": the unit before the blank goes, then everything from the
    // "-" on.
    const auto blank = contentRange.find(' ');
    if (blank == std::string_view::npos) return {};
    const std::string_view range = contentRange.substr(blank + 1);
    return std::string(range.substr(0, range.find('-')));
}

// "4,096" in English, "4.096" in German.
std::string grouped(std::int64_t value, char languageFlag) {
    // An unknown length is -1 and is printed as 0.
    return groupedDigits(value < 0 ? 0 : value, languageFlag == 'g' ? '.' : ',');
}

}  // namespace

// Leaves the sizes and the status at their defaults, which suits causes found without an HTTP
// answer. TooManyRedirects, NotWebAddress and Excluded are causes judgeHttpEnding itself never
// returns.
TransferOutcome TransferOutcome::failed(FailureCause cause, std::string detail) {
    TransferOutcome outcome;
    outcome.kind = Kind::Failed;
    outcome.cause = cause;
    outcome.detail = std::move(detail);
    return outcome;
}

TransferOutcome judgeHttpEnding(const HttpEnding& ending) {
    // The size limit and local write errors come before the abort test; with aborted set as well,
    // they would otherwise be reported as Cancelled.
    if (ending.tooLarge) return failedBy(FailureCause::TooLarge, ending);
    if (ending.localFailure) return failedBy(FailureCause::LocalWrite, ending, ending.localWords);
    if (ending.aborted) {
        // An abort has to be explained by a stall or by the decoder before it counts as Cancelled.
        // A stall after some bytes is Broken, one before the first byte is Failed.
        if (ending.stalled)
            return ending.received > 0 ? brokenBy(FailureCause::Stalled, ending)
                                       : failedBy(FailureCause::Stalled, ending);
        if (ending.undecodable) return brokenBy(FailureCause::Undecodable, ending, ending.encoding);
        return failedBy(FailureCause::Cancelled, ending);
    }
    // A resume the server cannot serve (416) is broken: the attempt after it asks for the whole file.
    if (ending.status == 416 && ending.rangeUnusable)
        return brokenBy(FailureCause::UnaskedRange, ending, ending.contentRange);
    // An error answer is the server's page about the failure, however it arrived.
    if (ending.status >= 400) return failedBy(FailureCause::HttpStatus, ending, ending.statusText);
    // The same split for a stall that came without the aborted flag; placed after the status test,
    // so a stalled 404 page is still reported as HTTP 404.
    if (ending.stalled)
        return ending.received > 0 ? brokenBy(FailureCause::Stalled, ending) : failedBy(FailureCause::Stalled, ending);
    // The flag is tested beside the code because the decoder may refuse a body that libcurl
    // delivered with CURLE_OK.
    if (ending.undecodable || ending.code == CURLE_BAD_CONTENT_ENCODING)
        return brokenBy(FailureCause::Undecodable, ending, ending.encoding);
    switch (ending.code) {
        case CURLE_OK:
            // Not yet a verdict: libcurl is content, but the redirect, length and range checks
            // after the switch still have to pass.
            break;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return failedBy(FailureCause::HostNotFound, ending, ending.curlWords);
        case CURLE_COULDNT_CONNECT:
            // Either sign is enough, the system's error number or libcurl's wording. Other connect
            // failures become Other and keep their words for the user.
            return ending.osErrno == ECONNREFUSED || ending.curlWords.find("refused") != std::string::npos
                       ? failedBy(FailureCause::Refused, ending, ending.curlWords)
                       : failedBy(FailureCause::Other, ending, ending.curlWords);
        case CURLE_OPERATION_TIMEDOUT:
            // Bytes already received make this Broken, so a body with a known length can still be
            // kept; a timeout before the first byte leaves nothing to keep.
            return ending.received > 0 ? brokenBy(FailureCause::Timeout, ending, ending.curlWords)
                                       : failedBy(FailureCause::Timeout, ending, ending.curlWords);
        // A body cut by a close or a reset, or chunks that do not add up: what came is no file.
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
            return brokenBy(FailureCause::Broken, ending, ending.curlWords);
        default:
            // A failed handshake counts as a certificate problem only if libcurl's words mention
            // one.
            if (certificateCode(ending.code) || (ending.code == CURLE_SSL_CONNECT_ERROR &&
                                                 ending.curlWords.find("certificate") != std::string::npos))
                return failedBy(FailureCause::Certificate, ending, certificateWords(ending.curlWords));
            return failedBy(FailureCause::Other, ending, ending.curlWords);
    }
    // Integer division groups 300 to 399. 304 is excepted because it is a complete answer that
    // needs no Location.
    if (ending.status / 100 == 3 && ending.status != 304 && !ending.hasLocation)
        return failedBy(FailureCause::RedirectWithoutLocation, ending);
    if (ending.conflictingLength) return brokenBy(FailureCause::ConflictingLength, ending);
    // A part is accepted only if a range was asked for and starts at the very byte requested,
    // compared as text. With rangeBegin "4096", "bytes 4096-8191/8192" passes, while "bytes
    // 0-8191/8192" is Broken: joined to the partial file, its bytes would land in the wrong place.
    if (ending.status == 206 && (!ending.rangeAsked || rangeStart(ending.contentRange) != ending.rangeBegin ||
                                 ending.rangeUnusable))
        return brokenBy(FailureCause::UnaskedRange, ending, ending.contentRange);
    // Catches a short body that libcurl reported as fine, such as 4096 bytes of 200000. HEAD is
    // left out because it announces a length without sending a body, and -1 means there is no
    // length to compare with.
    if (!ending.head && ending.announced >= 0 && ending.received < ending.announced)
        return brokenBy(FailureCause::Broken, ending);
    return withSizes(TransferOutcome{}, ending);
}

// Chooses by cause and not by kind. There is no default label, so a compiler can warn when a new
// cause has no text; the return after the switch covers values outside the enum.
std::string reasonText(const TransferOutcome& outcome, char languageFlag) {
    const char l = languageFlag;
    switch (outcome.cause) {
        case FailureCause::None:
            return {};
        case FailureCause::Refused:
            return pick(t::ReasonRefused, l);
        case FailureCause::HostNotFound:
            return pick(t::ReasonHostNotFound, l);
        case FailureCause::Timeout:
            return pick(t::ReasonTimeout, l);
        case FailureCause::Stalled:
            return pick(t::ReasonStalled, l, {outcome.detail});
        case FailureCause::HttpStatus:  // HTTP/2 sends no status text
            return outcome.detail.empty()
                       ? pick(t::KindHttp, l, {std::to_string(outcome.status)})
                       : pick(t::ReasonHttpStatus, l, {std::to_string(outcome.status), outcome.detail});
        case FailureCause::Certificate:
            return pick(t::ReasonCertificate, l, {outcome.detail});
        case FailureCause::TooLarge:
            return pick(t::ReasonTooLarge, l, {outcome.detail});
        case FailureCause::Broken:
            // With no announced length, or one of 0, the text gives only the received bytes.
            if (outcome.announced > 0)
                return pick(t::ReasonBrokenOf, l,
                            {grouped(outcome.received, l), grouped(outcome.announced, l)});
            return pick(t::ReasonBroken, l, {grouped(outcome.received, l)});
        case FailureCause::Undecodable:
            return pick(t::ReasonUndecodable, l, {outcome.detail});
        case FailureCause::ConflictingLength:
            return pick(t::ReasonConflictingLength, l);
        case FailureCause::UnaskedRange:
            return pick(t::ReasonUnaskedRange, l, {outcome.detail});
        case FailureCause::RedirectWithoutLocation:
            return pick(t::ReasonNoLocation, l, {std::to_string(outcome.status)});
        case FailureCause::TooManyRedirects:
            return pick(t::ReasonTooManyRedirects, l);
        case FailureCause::NotWebAddress:
            return pick(t::ReasonNotWebAddress, l);
        case FailureCause::Excluded:
            return pick(t::ReasonExcluded, l);
        case FailureCause::LocalWrite:
            return pick(t::ReasonLocalWrite, l, {outcome.detail});
        case FailureCause::Cancelled:
            return pick(t::ReasonCancelled, l);
        case FailureCause::Other:
            return pick(t::ReasonOther, l, {outcome.detail});
    }
    return {};
}

// Leaves out details that differ from transfer to transfer, so that equal failures add up: two
// certificate errors with different words share one kind.
std::string reasonKind(const TransferOutcome& outcome, char languageFlag) {
    const char l = languageFlag;
    switch (outcome.cause) {
        case FailureCause::None:
            return {};
        case FailureCause::HttpStatus:
            return pick(t::KindHttp, l, {std::to_string(outcome.status)});
        case FailureCause::Certificate:
            return pick(t::KindCertificate, l);
        case FailureCause::TooLarge:
            return pick(t::KindTooLarge, l);
        case FailureCause::Broken:
        case FailureCause::Stalled:
            // Broken always arrives here as a broken outcome from judgeHttpEnding, but Stalled may
            // be Failed. A stall at 0 bytes is therefore counted with the timeouts, one after 4096
            // bytes with the broken transfers.
            return outcome.broken() ? pick(t::KindBroken, l) : pick(t::ReasonTimeout, l);
        case FailureCause::Other:
            return pick(t::KindOther, l);
        default:
            // A cause without its own case uses its full text as the kind, including any detail
            // that text carries.
            return reasonText(outcome, l);
    }
}

// Does not look at the cause or the kind. It suits outcomes for which keepable() is true, where
// both numbers are above zero and the first is the smaller.
std::string keptBrokenText(const TransferOutcome& outcome, char languageFlag) {
    return pick(t::ReasonBrokenKept, languageFlag,
                {grouped(outcome.received, languageFlag), grouped(outcome.announced, languageFlag)});
}

}  // namespace pagoro
