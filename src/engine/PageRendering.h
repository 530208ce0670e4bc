#pragma once
// What the engine asks of a browser that draws pages built by scripts: load the page from its
// server address in a tab, wait until it has settled, and give back the document as drawn (its
// scripts, inline event handlers and a <base> set by script removed) with the addresses the tab
// fetched. The engine keeps the fetched body meanwhile and saves the drawn one in its place, or the
// fetched one when there is none. The implementation lives above the engine (src/render/).

#include <functional>
#include <string>
#include <vector>

namespace pagoro {

struct RenderRequest {
    std::string url;            // the page's server address (no login in it)
    std::string referer;        // empty: none
    std::string authorization;  // the Authorization header for the page's own server; empty: none
    bool keepBase = false;      // the fetched page has a <base> of its own, which stays
    int waitSeconds = 10;       // the longest the page may take to settle
    int maxTabs = 4;            // tabs drawing at the same time
};

// A script-routed view of a drawn page: its route ("/docs/api", "!/pet/add") and its document.
struct RenderedView {
    std::string route;
    std::string html;
    int depth = 1;  // links followed from the page to reach it
};

struct RenderResult {
    enum class Status { Rendered, NoBrowser, TimedOut, Crashed, Stopped, Failed };
    Status status = Status::Failed;
    std::string html;                  // the drawn document (UTF-8), when rendered
    std::vector<std::string> fetched;  // pictures, fonts and stylesheets the tab fetched
    std::string detail;                // the browser's message of a failure
    // The routes of the document's own links to views of it ("#/docs/api" gives "/docs/api"); such
    // a link is written as the bare fragment.
    std::vector<std::string> routes;
    // The views drawn with the page (the engine fills it), each page of its own in the copy.
    std::vector<RenderedView> views;
};

class PageRendering {
public:
    virtual ~PageRendering() = default;
    // done runs later from the event loop, never inside render(), exactly once unless
    // forgetAll() comes first.
    virtual void render(const RenderRequest& request, std::function<void(RenderResult)> done) = 0;
    // Ends every waiting and running request now, each done called with Stopped.
    virtual void stopAll() = 0;
    // Drops every waiting and running request without calling its done.
    virtual void forgetAll() = 0;
};

}  // namespace pagoro
