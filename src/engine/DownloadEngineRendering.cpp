// Pages built by scripts (setting RenderPages): a page that arrived whole is drawn by the browser
// before it is saved. The transfer's completion stops before saving and goes on once the drawing
// ends, with the drawn document in place of the fetched body, or with the fetched body and the
// reason it was not drawn. The slot stays busy meanwhile (no cancel or retry can take it), its
// connection is free for other transfers, and the fetched body waits in its temporary file.

#include <QByteArray>

#include "archive/RunArchives.h"
#include "config/ConfigSettings.h"
#include "engine/DownloadEngine.h"
#include "engine/EngineTexts.h"
#include "engine/HttpTransfer.h"
#include "engine/PageRendering.h"
#include "engine/ReceivedBody.h"
#include "import/PageSaving.h"
#include "platform/MappedFile.h"
#include "text/StringHelpers.h"
#include "text/UrlHelpers.h"

namespace pagoro {

namespace {

constexpr int MostTabs = 4;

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
    m_renderer->render(request, [this, n, sender, done = std::move(done)](RenderResult result) mutable {
        --m_drawing;
        ConnectionSlot* slot = slotAt(n);
        if (!slot || slot->http != sender) return;  // the engine let go of the transfer
        finishHttp(*slot, sender, done, &result);
    });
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
