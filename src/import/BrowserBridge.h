#pragma once
// What an import asks of the user's running browser: the address and title of the page it shows,
// and a copy of that page saved by the browser itself (so a page reached with cookies, forms or a
// login is imported exactly as seen). The windows talk to the browser through DesktopBrowser
// (src/browser); the headless mode, which has no browser to ask, has NoBrowserBridge, which
// answers nothing.

#include <optional>
#include <string>
#include <vector>

#include "import/BrowserCookie.h"

namespace pagoro {

struct BrowserPage {
    std::string url;
    std::string title;
};

class BrowserBridge {
public:
    virtual ~BrowserBridge() = default;
    // The page the browser currently shows; nothing when the browser cannot be asked.
    virtual std::optional<BrowserPage> CapURL() = 0;
    // Lets the browser save its current page to the file; true when the file was written completely
    // within the time limits.
    virtual bool saveDocument(const std::string& path) = 0;
    // False when the browser that tells its page cannot hand its document over at all (one known
    // only from its session store): the import then fetches the page from the net at once.
    virtual bool handsOverDocument() { return true; }
    // The cookies the browser would send with a request for the address: its session for the
    // import's own fetches. None where the browser cannot tell them (Firefox's session store).
    virtual std::vector<BrowserCookie> sessionCookies(const std::string& url) { return {}; }
    // True when the desktop has a browser of its own, which an empty Browser setting stands for.
    virtual bool hasDesktopBrowser() { return false; }
    // True when the import asks a running browser, which may draw the pages too (RenderInBrowser).
    virtual bool asksRunningBrowser() { return false; }
};

// No browser to ask: no page, nothing saved.
class NoBrowserBridge final : public BrowserBridge {
public:
    std::optional<BrowserPage> CapURL() override { return std::nullopt; }
    bool saveDocument(const std::string&) override { return false; }
};

}  // namespace pagoro
