/*
 * Runs one libcurl transfer at a time and gathers status, headers and body in a CurlResult.
 * fetch() sets up the handle on the calling thread and performs it through runBesideEventLoop(),
 * since a server living on the caller's event loop could not answer while that thread was blocked.
 */
#include "testservers/CurlClient.h"

#include <strings.h>

#include <atomic>
#include <thread>

#include "support/EventLoop.h"

namespace pagoro::test {

namespace {

// libcurl treats a return value other than the number of bytes offered as a write error and aborts
// the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* result) {
    static_cast<CurlResult*>(result)->body.append(data, size * count);
    return size * count;
}

size_t appendHeader(char* data, size_t size, size_t count, void* target) {
    auto* result = static_cast<CurlResult*>(target);
    std::string line(data, size * count);
    result->head += line;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    const auto colon = line.find(':');
    if (line.rfind("HTTP/", 0) == 0) {
        // After a 100 or a followed redirect, only the last answer's headers remain, while head
        // keeps every line.
        result->headers.clear();  // a new answer begins
    } else if (colon != std::string::npos) {
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        result->headers.emplace_back(line.substr(0, colon), value);
    }
    return size * count;
}

}  // namespace

std::optional<std::string> CurlResult::header(std::string_view name) const {
    for (const auto& [headerName, value] : headers)
        if (headerName.size() == name.size() && strncasecmp(headerName.data(), name.data(), name.size()) == 0)
            return value;
    return std::nullopt;
}

CurlResult fetch(const std::string& url, const std::function<void(CURL*)>& configure) {
    // A function-local static, so the global setup runs once, on the first fetch.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    CurlResult result;
    if (!initialised) {
        result.code = CURLE_FAILED_INIT;
        return result;
    }
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Keeps libcurl from using signals for time-outs, which is unsuitable off the main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, appendHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &result);
    // Comes after the defaults, so a test can override them.
    if (configure) configure(curl);
    runBesideEventLoop([&] { result.code = curl_easy_perform(curl); });
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_getinfo(curl, CURLINFO_HTTP_VERSION, &result.httpVersion);
    curl_easy_cleanup(curl);
    return result;
}

void runBesideEventLoop(const std::function<void()>& work) {
    std::atomic<bool> done = false;
    std::thread worker([&] {
        work();
        done = true;
    });
    spinUntil([&] { return done.load(); }, 60000);
    // Joins even if the wait timed out, because the worker refers to locals of this function.
    worker.join();
}

}  // namespace pagoro::test
