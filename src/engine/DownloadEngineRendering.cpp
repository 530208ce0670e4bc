// Pages built by scripts (setting RenderPages): a page that arrived whole is drawn by the browser
// before it is saved. The transfer's completion stops before saving and goes on once the drawing
// ends, with the drawn document in place of the fetched body, or with the fetched body and the
// reason it was not drawn. The slot stays busy meanwhile (no cancel or retry can take it), its
// connection is free for other transfers, and the fetched body waits in its temporary file.

#include <QByteArray>
#include <memory>
#include <set>

#include "archive/RunArchives.h"
#include "config/ConfigSettings.h"
#include "engine/DownloadEngine.h"
#include "engine/EngineTexts.h"
#include "engine/HttpTransfer.h"
#include "engine/PageRendering.h"
#include "engine/ReceivedBody.h"
#include "import/ImportCopies.h"
#include "import/PageSaving.h"
#include "import/ViewPages.h"
#include "platform/MappedFile.h"
#include "text/StringHelpers.h"
#include "text/UrlHelpers.h"

namespace pagoro {

namespace {

constexpr int MostTabs = 4;
// The views drawn for one page at most: a router may name endless routes.
constexpr std::size_t MostViews = 100;

// The views of a drawn page being drawn: each route once, a view's own routes while the level allows.
struct ViewDrawing {
    RenderRequest page;
    int level = 0;
    RenderResult result;
    std::set<std::string> routes;
    int running = 0;
    std::function<void(RenderResult)> finished;
};

void drawView(const std::shared_ptr<ViewDrawing>& drawing, PageRendering& renderer, const std::string& route, int depth);

void takeRoutes(const std::shared_ptr<ViewDrawing>& drawing, PageRendering& renderer,
                const std::vector<std::string>& routes, int depth) {
    for (const std::string& route : routes) {
        if (drawing->routes.size() >= MostViews || !drawing->routes.insert(route).second) continue;
        drawView(drawing, renderer, route, depth);
    }
}

void drawView(const std::shared_ptr<ViewDrawing>& drawing, PageRendering& renderer, const std::string& route, int depth) {
    RenderRequest request = drawing->page;
    request.url = request.url.substr(0, request.url.find('#')) + "#" + route;
    ++drawing->running;
    renderer.render(request, [drawing, &renderer, route, depth](RenderResult view) {
        --drawing->running;
        if (view.status == RenderResult::Status::Rendered) {
            drawing->result.views.push_back(RenderedView{route, std::move(view.html), depth});
            if (depth < drawing->level) takeRoutes(drawing, renderer, view.routes, depth + 1);
        }
        if (drawing->running == 0) drawing->finished(std::move(drawing->result));
    });
}

// Draws the views the page's links name (while the level allows) and those that other pages link
// (linked: as far as the page itself is followed), then hands the page on with them.
void drawViews(PageRendering& renderer, const RenderRequest& page, int level, RenderResult drawn,
               const std::vector<std::string>& linked, std::function<void(RenderResult)> finished) {
    auto drawing = std::make_shared<ViewDrawing>();
    drawing->page = page;
    drawing->level = level;
    drawing->finished = std::move(finished);
    const std::vector<std::string> routes = drawn.routes;
    drawing->result = std::move(drawn);
    ++drawing->running;  // until every first view is asked for
    takeRoutes(drawing, renderer, linked, 0);
    if (level >= 1) takeRoutes(drawing, renderer, routes, 1);
    if (--drawing->running == 0) drawing->finished(std::move(drawing->result));
}

bool isHtmlType(const std::string& contentType) {
    return contentType == "text/html" || contentType == "application/xhtml+xml";
}

// The body's bytes, in memory or through a mapping of its file; nothing when the file cannot be mapped.
template <typename Read>
bool readBody(const ReceivedBody& body, Read read) {
    if (!body.inFile()) return read(std::string_view(body.memory()));
    const auto mapped = MappedFile::open(body.filePath());
    return mapped && read(mapped->view());
}

}  // namespace

bool DownloadEngine::wantsRendering(const ConnectionSlot& slot, HttpTransfer& transfer) const {
    const int mode = m_settings.integer(Setting::RenderPages);
    if (mode == 0 || !m_renderer || !m_pageSaving || slot.superseded || slot.givenUp) return false;
    const TDownload& record = *slot.record;
    if (record.Status != dsNormal || transfer.statusCode() == 304) return false;
    const std::string url = asciiLower(record.URL.substr(0, 8));
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
    ReceivedBody& body = transfer.receivedBody();
    if (body.size() > largestScannedPage(m_settings)) return false;
    if (!isHtmlType(transfer.contentType()) && !(transfer.contentType().empty() && body.looksLikePage())) return false;
    if (!body.looksLikePage()) return false;
    if (mode == 2) return true;
    return readBody(body, [](std::string_view data) { return containsNoCase(data, "<script"); });
}

void DownloadEngine::startRendering(ConnectionSlot& slot, HttpTransfer& transfer, HttpCompletion done) {
    const TDownload& record = *slot.record;
    RenderRequest request;
    request.url = transfer.finalURL();
    if (m_settings.boolean(Setting::AdressAsReferer)) request.referer = withoutUserInfo(record.Referer);
    const HttpRequest& sent = transfer.request();
    if (!sent.userName.empty())
        request.authorization =
            "Basic " + QByteArray::fromStdString(sent.userName + ":" + sent.password).toBase64().toStdString();
    request.keepBase = readBody(transfer.receivedBody(), [](std::string_view data) { return containsNoCase(data, "<base"); });
    request.waitSeconds = m_settings.integer(Setting::RenderWait);
    request.maxTabs = std::min(MostTabs, std::max(1, m_settings.integer(Setting::Connections)));
    setColour(slot, PanelColour::Aqua);
    const int n = slot.number;
    HttpTransfer* sender = &transfer;
    ++m_drawing;
    auto resume = [this, n, sender, done = std::move(done)](RenderResult result) mutable {
        --m_drawing;
        ConnectionSlot* slot = slotAt(n);
        if (!slot || slot->http != sender) return;  // the engine let go of the transfer
        finishHttp(*slot, sender, done, &result);
    };
    // The views its links name are links of the page: drawn while the level allows. Views that
    // other pages of the import link are drawn with the page.
    const int level = record.LinkLevel;
    std::vector<std::string> linked;
    if (m_pageSaving->copies)
        linked =
            m_pageSaving->copies->routesLinked(record.SavePath, record.URL.substr(0, record.URL.find('#')));
    m_renderer->render(request, [this, n, sender, request, level, linked = std::move(linked),
                                 resume = std::move(resume)](RenderResult result) mutable {
        ConnectionSlot* slot = slotAt(n);
        if (!slot || slot->http != sender || result.status != RenderResult::Status::Rendered ||
            ((level < 1 || result.routes.empty()) && linked.empty()))
            return resume(std::move(result));
        drawViews(*m_renderer, request, level, std::move(result), linked, std::move(resume));
    });
}

void DownloadEngine::saveViews(ConnectionSlot& slot, const std::string& path, const RenderResult& drawn) {
    std::vector<ViewPage> views;
    for (const RenderedView& view : drawn.views) views.push_back(ViewPage{view.route, view.html, view.depth});
    saveViewPages(*m_pageSaving, *slot.record, path, views, slot.lists);
}

void DownloadEngine::stopRendering() {
    if (m_renderer) m_renderer->stopAll();
}

void DownloadEngine::noteNotRendered(int slot, const std::string& path, const RenderResult& result) {
    const char language = m_settings.languageFlag();
    std::string why;
    switch (result.status) {
    case RenderResult::Status::NoBrowser:
        why = pick(texts::engine::RenderNoBrowser, language);
        if (!m_noBrowserSaid) m_observer.runNote(pick(texts::engine::NoRenderBrowser, language));
        m_noBrowserSaid = true;
        break;
    case RenderResult::Status::TimedOut:
        why = pick(texts::engine::RenderTimedOut, language, {std::to_string(m_settings.integer(Setting::RenderWait))});
        break;
    case RenderResult::Status::Crashed:
        why = pick(texts::engine::RenderCrashed, language);
        break;
    case RenderResult::Status::Stopped:
        why = pick(texts::engine::RenderStopped, language);
        break;
    default:
        why = pick(texts::engine::RenderFailed, language, {displayURL(result.detail)});
        break;
    }
    const std::string text = pick(texts::engine::NotRendered, language, {why});
    if (slot > 0) m_observer.slotLabel(slot, text);
    m_observer.transferNote(path, text);
}

void DownloadEngine::archiveDrawing(const std::string& target, const HttpTransfer& transfer,
                                    const std::string& document) {
    // The address its recorder was given, so the record finds the answer it was drawn from.
    m_archives->storeConversion(target, transfer.request().url, document);
}

}  // namespace pagoro
