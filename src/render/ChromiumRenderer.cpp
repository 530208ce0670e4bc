/*
 * Queues pages and hands them to tabs of one shared browser session. render() adds a job and asks
 * the session to call startWaiting() when it has settled; that opens tabs up to the limit, and
 * each tab that finishes calls it again, which keeps the queue moving. m_waiting holds jobs
 * without a tab, m_running the tabs at work, and a job is in one of them at a time. Answers may
 * call back into this object or destroy it, hence the QPointer checks.
 */
#include "render/ChromiumRenderer.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>

#include "render/BrowserSession.h"
#include "render/PageRenderer.h"

namespace pagoro {

ChromiumRenderer::ChromiumRenderer(std::function<std::string()> browserProgram,
                                   std::function<void(const std::string&)> say, std::function<char()> language)
    : m_browserProgram(std::move(browserProgram)), m_say(std::move(say)), m_language(std::move(language)) {}

ChromiumRenderer::~ChromiumRenderer() {
    // The tabs use the session's connection, so they are abandoned before the session goes.
    forgetAll();
    m_session.reset();
}

void ChromiumRenderer::render(const RenderRequest& request, std::function<void(RenderResult)> done) {
    m_waiting.push_back(Job{request, std::move(done)});
    if (!m_session) {
        const std::optional<DebugAddress> running = m_runningBrowser ? m_runningBrowser() : std::nullopt;
        m_session = running ? std::make_unique<BrowserSession>(*running)
                            : std::make_unique<BrowserSession>(m_browserProgram(), m_say, m_language ? m_language() : 'e');
    }
    QPointer<ChromiumRenderer> self(this);
    m_session->whenReady([self] {
        if (self) self->startWaiting();
    });
}

void ChromiumRenderer::startWaiting() {
    if (!m_session) return;
    const BrowserSession::State state = m_session->state();
    if (state == BrowserSession::State::Idle || state == BrowserSession::State::Starting) return;
    if (state != BrowserSession::State::Ready) {
        auto waiting = std::move(m_waiting);
        m_waiting.clear();
        for (Job& job : waiting) {
            RenderResult result;
            result.status = state == BrowserSession::State::NoBrowser ? RenderResult::Status::NoBrowser
                                                                      : RenderResult::Status::Failed;
            result.detail = m_session->failure();
            job.done(std::move(result));
        }
        return;
    }
    // The limit is that of the job at the front: with two tabs running, a front job with maxTabs 2
    // waits, one with 3 starts. A value of 0 or less counts as 1, or the queue would never move.
    while (!m_waiting.empty() &&
           static_cast<int>(m_running.size()) < std::max(1, m_waiting.front().request.maxTabs)) {
        Job job = std::move(m_waiting.front());
        m_waiting.pop_front();
        // The callback needs the tab's address, which exists only after the constructor it is
        // passed to has returned; the shared holder is filled in afterwards, before start().
        auto holder = std::make_shared<PageRenderer*>(nullptr);
        QPointer<ChromiumRenderer> self(this);
        auto* tab = new PageRenderer(
            m_session->connection(), job.request,
            [self, holder, done = std::move(job.done)](RenderResult result) mutable {
                if (!self) return;
                // The tab ends before its answer is passed on, so the next page may take its place.
                auto& running = self->m_running;
                running.erase(std::remove(running.begin(), running.end(), *holder), running.end());
                (*holder)->deleteLater();
                done(std::move(result));
                // Checked again because done() may have destroyed the renderer.
                if (self) self->startWaiting();
            });
        *holder = tab;
        m_running.push_back(tab);
        tab->start();
    }
}

void ChromiumRenderer::stopAll() {
    // The queue is emptied before any tab stops, since each stopped tab calls startWaiting(),
    // which would otherwise open the next page.
    auto waiting = std::move(m_waiting);
    m_waiting.clear();
    // A stopped tab passes its answer on and leaves m_running.
    for (PageRenderer* tab : std::vector<PageRenderer*>(m_running)) tab->stop();
    for (Job& job : waiting) {
        RenderResult result;
        result.status = RenderResult::Status::Stopped;
        job.done(std::move(result));
    }
}

void ChromiumRenderer::forgetAll() {
    // Unlike in stopAll(), waiting jobs are dropped without calling their done.
    m_waiting.clear();
    auto running = std::move(m_running);
    m_running.clear();
    for (PageRenderer* tab : running) {
        tab->abandon();
        tab->deleteLater();
    }
}


}  // namespace pagoro
