#pragma once
// A blocking libcurl client for checking the test servers. The transfer runs on a thread of its
// own while the calling thread runs the Qt event loop that the servers live on.

#include <curl/curl.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "support/TestHttpServer.h"

namespace pagoro::test {

struct CurlResult {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string head;    // every header line received, interim answers (100, redirects) included
    HeaderList headers;  // those of the last answer
    std::string body;
    long httpVersion = 0;  // CURL_HTTP_VERSION_1_0 or _1_1 of the last answer

    std::optional<std::string> header(std::string_view name) const;
};

// Fetches url; configure sets further options before the transfer starts.
CurlResult fetch(const std::string& url, const std::function<void(CURL*)>& configure = {});

// Runs work on another thread while the event loop runs on this one; returns when it is done.
void runBesideEventLoop(const std::function<void()>& work);

}  // namespace pagoro::test
