#pragma once
// The engine's PageRendering on the run's private headless browser: the browser starts with the
// first page to draw (so a run that draws nothing starts none), up to maxTabs pages are drawn at
// once in tabs of their own and the rest wait in order. Without a usable browser every page ends
// at once as NoBrowser (the failure to start is kept for the run: the browser is not looked for
// again).

#include <QObject>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/PageRendering.h"
#include "render/DevToolsClient.h"

namespace pagoro {

class BrowserSession;
class PageRenderer;

class ChromiumRenderer : public QObject, public PageRendering {
public:
    // browserProgram: asked at the first page (the Browser setting may change before);
    // say: remarks for the user.
    ChromiumRenderer(std::function<std::string()> browserProgram, std::function<void(const std::string&)> say,
                     std::function<char()> language);
    ~ChromiumRenderer() override;
    // Asked at the first page: the running browser to draw in (its debugging endpoint) instead of a
    // private one, or none.
    void setRunningBrowser(std::function<std::optional<DebugAddress>()> running) { m_runningBrowser = std::move(running); }

    void render(const RenderRequest& request, std::function<void(RenderResult)> done) override;
    void stopAll() override;
    void forgetAll() override;

private:
    struct Job {
        RenderRequest request;
        std::function<void(RenderResult)> done;
    };
    void startWaiting();

    std::function<std::string()> m_browserProgram;
    std::function<void(const std::string&)> m_say;
    std::function<char()> m_language;
    std::function<std::optional<DebugAddress>()> m_runningBrowser;
    std::unique_ptr<BrowserSession> m_session;
    std::deque<Job> m_waiting;
    std::vector<PageRenderer*> m_running;
};

}  // namespace pagoro
