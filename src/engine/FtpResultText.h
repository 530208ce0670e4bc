#pragma once
// The textual result of an FTP request. Its first word is "500" when the server could not be
// reached or the connection failed (resolve, connect, time-out, connection lost, no data
// connection, no reply at all), and otherwise the server's last reply code ("226 ...",
// "550 ...", "530 ...").

#include <curl/curl.h>

#include <string>

namespace pagoro {

// result: libcurl's outcome; replyCode: the last reply code (0 when none came); replyLine: that
// reply as the server wrote it (may be empty); message: libcurl's description of a failure.
std::string ftpResultText(CURLcode result, long replyCode, const std::string& replyLine, const std::string& message);

}  // namespace pagoro
