#pragma once
// The debugging endpoint of a Chromium-family browser (its DevTools protocol): the list of its
// pages over HTTP ("/json/list", most recently used first), a new tab ("/json/new") brought to the
// front ("/json/activate"), and a page's document as the browser holds it, asked over the page's
// WebSocket (DOM.getDocument, DOM.getOuterHTML). Nothing in the page is run: the document is
// serialized by the browser itself.
//
// Only loopback addresses are ever contacted: an address naming any other host is refused before a
// connection is made, and the WebSocket goes to the same host and port as the list, whatever
// address the list gives. Every call waits on a local event loop, so the program's other work
// (transfers, windows) goes on meanwhile.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "import/BrowserCookie.h"

namespace pagoro {

struct DebugAddress {
    QString host;  // a loopback address: "127.0.0.1", "::1" (localhost is taken as 127.0.0.1)
    quint16 port = 0;
};

// The address of the setting ("127.0.0.1:9222", "[::1]:9222", "localhost:9222") when it names a
// loopback host and a port from 1 to 65535; nothing for any other.
std::optional<DebugAddress> loopbackDebugAddress(std::string_view setting);

struct DevToolsTarget {
    std::string id;
    std::string type;  // "page" for a tab
    std::string url;
    std::string title;
    std::string webSocketPath;  // "/devtools/page/<id>"
};

// What a document request gave: the markup, or why there is none.
struct DocumentAnswer {
    enum class Result { Saved, NoConnection, TimedOut, Refused };
    Result result = Result::NoConnection;
    std::string html;   // UTF-8
    std::string error;  // the browser's message when it refused
};

class DevToolsClient {
public:
    explicit DevToolsClient(DebugAddress address) : m_address(std::move(address)) {}

    // The browser's tabs, most recently used first; nothing when no browser answers within timeoutMs.
    std::optional<std::vector<DevToolsTarget>> pages(int timeoutMs) const;
    // The tab the user saw last: the first of the pages that is not one of the browser's own tools.
    std::optional<DevToolsTarget> frontPage(int timeoutMs) const;
    // Opens the address in a new tab of the running browser and brings that tab and its window to
    // the front; false when no browser answers within timeoutMs.
    bool openInNewTab(const std::string& url, int timeoutMs) const;
    // The page's document serialized by the browser: the connection and the first answer within
    // firstAnswerMs, the whole markup within wholeMs.
    DocumentAnswer document(const DevToolsTarget& page, int firstAnswerMs, int wholeMs) const;
    // The cookies the browser would send with a request for the address (Network.getCookies),
    // asked over the page's WebSocket within timeoutMs; none when it does not answer.
    std::vector<BrowserCookie> cookies(const DevToolsTarget& page, const std::string& url, int timeoutMs) const;

private:
    QString httpBase() const;
    DebugAddress m_address;
};

}  // namespace pagoro
