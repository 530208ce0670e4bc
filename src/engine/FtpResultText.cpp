/*
 * Reduces libcurl's outcome and the server's last reply to one line that starts with a three-digit
 * code.
 */
#include "engine/FtpResultText.h"

namespace pagoro {

namespace {

bool isConnectionFailure(CURLcode result) {
    switch (result) {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_PARTIAL_FILE:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return true;
    default:
        return false;
    }
}

}  // namespace

std::string ftpResultText(CURLcode result, long replyCode, const std::string& replyLine, const std::string& message) {
    // The connection check comes first because an earlier reply code may still be set when the
    // transfer breaks off.
    if (result != CURLE_OK && (isConnectionFailure(result) || replyCode <= 0)) return "500 " + message;
    if (replyCode <= 0) return "226 Transfer complete";
    const std::string code = std::to_string(replyCode);
    // The space is compared too, so an empty or differing line fails: code 226 with "150 Opening"
    // gives "226 Transfer complete" on success.
    if (replyLine.compare(0, code.size() + 1, code + " ") == 0) return replyLine;
    return code + " " + (result == CURLE_OK ? std::string("Transfer complete") : message);
}

}  // namespace pagoro
