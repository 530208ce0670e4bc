// The sitemaps of a whole-site import. Once its imported page is saved, the server's robots.txt
// is read for its "Sitemap:" lines (whatever ObeyRobots says: only those lines are taken from it
// here), else /sitemap.xml is asked for; sitemap indexes lead to further sitemaps. Only sitemaps
// on the imported page's server are read, at most MaxSitemapFiles per import and each cut at
// SitemapSizeLimit inside the transfer (a packed one unpacked no further than that), so a site
// cannot make the search costly. The pages they name go to the page saving, which queues those of
// the import's part of the site that nothing queued before. Each fetch counts as an active
// connection, so the imports do not end while one runs.

#include <QTimer>
#include <memory>
#include <set>

#include "config/ConfigSettings.h"
#include "engine/DownloadEngine.h"
#include "engine/HttpRequest.h"
#include "engine/HttpTransfer.h"
#include "engine/RedirectTarget.h"
#include "engine/Sitemap.h"
#include "engine/UserAgent.h"
#include "import/PageSaving.h"
#include "platform/Environment.h"
#include "text/StringHelpers.h"
#include "text/UrlHelpers.h"

namespace pagoro {

namespace {

constexpr std::size_t SitemapSizeLimit = 10 * 1024 * 1024;
constexpr std::size_t RobotsSizeLimit = 512 * 1024;
constexpr int MaxSitemapFiles = 50;
constexpr int SitemapTimeLimitMs = 30000;

bool onServer(std::string_view address, std::string_view server) {
    return (startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://")) &&
           asciiLower(getURLServer(address)) == asciiLower(server);
}

}  // namespace

struct DownloadEngine::SitemapSearch {
    std::string startAddress;
    std::string pagePath;
    std::string server;           // "scheme://host:port" of the imported page
    std::set<std::string> asked;  // sitemaps fetched or on their way
};

struct DownloadEngine::SitemapState {
    std::set<std::string> searched;  // imported pages whose search started in this run
    std::vector<std::unique_ptr<SitemapSearch>> searches;
    std::set<HttpTransfer*> running;
    ~SitemapState() {
        for (HttpTransfer* transfer : running) delete transfer;  // ends without its completion
    }
};

void DownloadEngine::SitemapStateDeleter::operator()(SitemapState* state) const {
    delete state;
}

void DownloadEngine::sitemapsWanted(const std::string& startAddress, const std::string& pagePath) {
    if (!m_pageSaving || HaltNewTransfers) return;
    if (!m_sitemaps) m_sitemaps.reset(new SitemapState);
    if (!m_sitemaps->searched.insert(pagePath).second) return;
    auto search = std::make_unique<SitemapSearch>();
    search->startAddress = startAddress;
    search->pagePath = pagePath;
    search->server = getURLServer(startAddress);
    m_sitemaps->searches.push_back(std::move(search));
    SitemapSearch& started = *m_sitemaps->searches.back();
    sitemapFetch(started, started.server + "/robots.txt", SitemapFile::Robots, 0);
}

void DownloadEngine::sitemapFetch(SitemapSearch& search, const std::string& url, SitemapFile kind,
                                  int redirects) {
    if (kind == SitemapFile::Sitemap && redirects == 0) {
        if (static_cast<int>(search.asked.size()) >= MaxSitemapFiles || !search.asked.insert(url).second)
            return;
    }
    HttpRequest request;
    request.url = url;
    withRunSettings(request);
    auto* transfer = new HttpTransfer(m_multi, request, this);
    transfer->setKeepLimit(kind == SitemapFile::Robots ? RobotsSizeLimit : SitemapSizeLimit);
    transfer->onDone = [this, &search, transfer, kind, redirects] {
        sitemapAnswered(search, transfer, kind, redirects);
    };
    QTimer::singleShot(SitemapTimeLimitMs, transfer, [transfer] { transfer->abort(); });
    m_sitemaps->running.insert(transfer);
    ++m_activeConnections;
    m_pace.started(ServerPace::serverOf(url), tickCount());
    FinishedBeepDone = false;
    m_observer.busyChanged(true);
    transfer->start();
}

void DownloadEngine::sitemapAnswered(SitemapSearch& search, HttpTransfer* transfer, SitemapFile kind,
                                     int redirects) {
    transfer->deleteLater();
    m_sitemaps->running.erase(transfer);
    --m_activeConnections;
    m_pace.ended(ServerPace::serverOf(transfer->request().url));

    const int status = transfer->statusCode();
    const bool failed = !transfer->errorText().empty();
    const bool answered = !failed && status / 100 == 2;
    if (!failed && status / 100 == 3 && !transfer->location().empty() && redirects < MaxRedirects) {
        const RedirectTarget target =
            redirectTarget(transfer->request().url, transfer->request().url, transfer->location());
        if (onServer(target.url, search.server)) {
            sitemapFetch(search, target.url, kind, redirects + 1);
            return;
        }
    }
    if (kind == SitemapFile::Robots) {
        std::vector<std::string> sitemaps;
        if (answered)
            for (const std::string& address : robotsSitemaps(transfer->body(), !transfer->cutAtLimit()))
                if (onServer(address, search.server)) sitemaps.push_back(address);
        if (sitemaps.empty()) sitemaps.push_back(search.server + "/sitemap.xml");
        for (const std::string& address : sitemaps) sitemapFetch(search, address, SitemapFile::Sitemap, 0);
    } else if (answered) {
        const SitemapDocument document = readSitemap(unpackedSitemap(transfer->body(), SitemapSizeLimit));
        if (document.index) {
            for (const std::string& address : document.locations)
                if (onServer(address, search.server)) sitemapFetch(search, address, SitemapFile::Sitemap, 0);
        } else if (m_pageSaving && !HaltNewTransfers) {
            addSitemapPages(*m_pageSaving, search.pagePath, document.locations);
        }
    }
    batchEnded();
}

}  // namespace pagoro
