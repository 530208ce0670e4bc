// How libcurl's result, the status and the framing of an answer become its outcome and reason.
// The engine tests send the same faults over the wire; this table covers the results a loopback
// server cannot easily make (certificates, names that do not resolve, time-outs).

#include <gtest/gtest.h>

#include <cerrno>

#include "engine/TransferOutcome.h"

namespace pagoro {
namespace {

using Kind = TransferOutcome::Kind;

// The tests hand made-up HttpEnding records to judgeHttpEnding and check the kind of the outcome
// and the texts that reasonText and keptBrokenText form from it; no transfer runs. ending fills in
// libcurl's code, its words and the bytes received, and a test adds the status, the system's error
// number or the announced length where its case needs them. Judging comes before wording, so one
// outcome can be put into English ('e') and German ('g').
HttpEnding ending(CURLcode code, std::string words = {}, std::int64_t received = 0) {
    HttpEnding result;
    result.code = code;
    result.curlWords = std::move(words);
    result.received = received;
    return result;
}

TEST(TransferOutcome, LibcurlResultsBecomeAnOutcomeWithItsReasonInBothLanguages) {
    // libcurl reports the same code for every failed connect, so the system's error number has to
    // tell a refusal from the rest. unreachable is a copy that differs in osErrno alone, which
    // pins the change of text to that field.
    HttpEnding refused =
        ending(CURLE_COULDNT_CONNECT, "Failed to connect to 127.0.0.1 port 9: Couldn't connect");
    refused.osErrno = ECONNREFUSED;
    HttpEnding unreachable = refused;
    unreachable.osErrno = EHOSTUNREACH;
    // With 4096 bytes received and 200000 announced, both numbers appear in the reason. The reset
    // case further down has no announced length, so its text stops after the received count.
    HttpEnding partial = ending(CURLE_PARTIAL_FILE, "transfer closed", 4096);
    partial.announced = 200000;
    // The code is left as constructed here, so the failure comes from the status alone: the
    // transfer itself went well, but its answer was an error.
    HttpEnding notFound;
    notFound.status = 404;
    notFound.statusText = "Not Found";
    HttpEnding whole;
    whole.status = 200;
    whole.announced = whole.received = 10;
    // A 304 answer carries no body and leaves nothing to fetch, so it counts as whole although its
    // status is not 200.
    HttpEnding notModified;
    notModified.status = 304;
    const struct {
        const char* what;
        HttpEnding ending;
        Kind kind;
        std::string english, german;
    } cases[] = {
        {"whole", whole, Kind::Whole, "", ""},
        {"not modified", notModified, Kind::Whole, "", ""},
        {"refused", refused, Kind::Failed, "connection refused", "Verbindung abgelehnt"},
        {"another connect failure keeps libcurl's words", unreachable, Kind::Failed,
         "failed: Failed to connect to 127.0.0.1 port 9: Couldn't connect",
         "fehlgeschlagen: Failed to connect to 127.0.0.1 port 9: Couldn't connect"},
        {"unknown host", ending(CURLE_COULDNT_RESOLVE_HOST, "Could not resolve host: nowhere.invalid"),
         Kind::Failed, "host not found", "Rechner nicht gefunden"},
        {"time-out before any byte", ending(CURLE_OPERATION_TIMEDOUT, "Operation too slow"), Kind::Failed,
         "timeout", "Zeitüberschreitung"},
        {"expired certificate",
         ending(CURLE_PEER_FAILED_VERIFICATION, "SSL certificate problem: certificate has expired"),
         Kind::Failed, "certificate problem: certificate has expired",
         "Zertifikatsproblem: certificate has expired"},
        {"self-signed certificate",
         ending(CURLE_PEER_FAILED_VERIFICATION, "SSL certificate problem: self-signed certificate"),
         Kind::Failed, "certificate problem: self-signed certificate",
         "Zertifikatsproblem: self-signed certificate"},
        {"wrong host",
         ending(CURLE_PEER_FAILED_VERIFICATION,
                "SSL: no alternative certificate subject name matches target host name 'x'"),
         Kind::Failed,
         "certificate problem: SSL: no alternative certificate subject name matches target host name 'x'",
         "Zertifikatsproblem: SSL: no alternative certificate subject name matches target host name 'x'"},
        {"cut before its announced end", partial, Kind::Broken, "broken after 4,096 of 200,000 bytes",
         "abgebrochen nach 4.096 von 200.000 Bytes"},
        {"a reset without length", ending(CURLE_RECV_ERROR, "Connection reset by peer", 1234567),
         Kind::Broken, "broken after 1,234,567 bytes", "abgebrochen nach 1.234.567 Bytes"},
        {"an error answer", notFound, Kind::Failed, "HTTP 404 Not Found", "HTTP 404 Not Found"},
    };
    // Received bytes separate the two bad kinds: the time-out with 0 bytes is Failed, the reset
    // after 1234567 bytes is Broken. For certificates, the leading "SSL certificate problem: "
    // gives way to the program's own wording, while a message without that prefix is kept entire.
    // libcurl's words stay English in the German text too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TransferOutcome outcome = judgeHttpEnding(c.ending);
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(reasonText(outcome, 'e'), c.english);
        EXPECT_EQ(reasonText(outcome, 'g'), c.german);
    }
}

// Only a transfer shorter than its announced length may be kept as broken.
TEST(TransferOutcome, OnlyABodyShorterThanAnnouncedIsKeepable) {
    // The received count stays below the announced one, 4096 of 200000, which is the condition for
    // keeping the file. keptBrokenText words this case differently from reasonText, with "kept"
    // and without "after".
    HttpEnding shortOne = ending(CURLE_PARTIAL_FILE, "", 4096);
    shortOne.announced = 200000;
    const TransferOutcome kept = judgeHttpEnding(shortOne);
    EXPECT_TRUE(kept.keepable());
    EXPECT_EQ(keptBrokenText(kept, 'e'), "broken, kept: 4,096 of 200,000 bytes");
    EXPECT_EQ(keptBrokenText(kept, 'g'), "abgebrochen, behalten: 4.096 von 200.000 Bytes");
    EXPECT_FALSE(judgeHttpEnding(ending(CURLE_PARTIAL_FILE, "", 4096)).keepable());  // no length
    // Starts from the keepable record and changes it so that all 200000 announced bytes have
    // arrived and libcurl reports success. Only the undecodable flag still speaks against the
    // body, and since nothing is missing from its length, it is not kept as a broken file.
    HttpEnding undecodable = shortOne;
    undecodable.code = CURLE_OK;
    undecodable.received = undecodable.announced;
    undecodable.undecodable = true;
    EXPECT_FALSE(judgeHttpEnding(undecodable).keepable());
}

}  // namespace
}  // namespace pagoro
