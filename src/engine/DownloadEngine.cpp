#include "engine/DownloadEngine.h"
#include "engine/PageRendering.h"

#include "archive/RunArchives.h"
#include "config/ConfigSettings.h"
#include "engine/BodyWorkers.h"
#include "engine/DownloadCache.h"
#include "engine/EngineTexts.h"
#include "engine/FtpTransfer.h"
#include "engine/HttpTransfer.h"
#include "import/ImportDirectoryShown.h"
#include "import/PageSaving.h"
#include "import/QueueRecord.h"
#include "import/StoredLogin.h"
#include "platform/DateTimeText.h"
#include "platform/Environment.h"
#include "platform/Shell.h"
#include "text/StringHelpers.h"
#include "text/UrlHelpers.h"

namespace pagoro {

namespace {

// The queue takes only lines that name a web, FTP or file address somewhere.
bool holdsAddress(std::string_view line) {
    // The scheme may stand anywhere in the line and in any letter case, because the line is a
    // whole record and not a bare address.
    return containsNoCase(line, "http:") || containsNoCase(line, "https:") || containsNoCase(line, "ftp:") ||
           containsNoCase(line, "file:");
}

}  // namespace

DownloadEngine::DownloadEngine(ConfigSettings& settings, CurlMulti& multi, DownloadCache& cache, Shell& shell,
                               TransferObserver& observer, std::vector<std::string>& openedDirectories,
                               QObject* parent)
    : QObject(parent),
      m_settings(settings),
      m_multi(multi),
      m_cache(cache),
      m_shell(shell),
      m_observer(observer),
      m_openedDirectories(openedDirectories),
      m_archives(std::make_unique<RunArchives>(settings)) {
    m_workers = std::make_unique<BodyWorkers>();
    m_maxConnections = m_settings.integer(Setting::Connections);
    m_subscription = m_settings.subscribe([this](Setting changed) {
        if (changed == Setting::Connections) takeConnectionsSetting();
        // A higher limit or a shorter pause may let waiting lines start now.
        if ((changed == Setting::ServerConnections || changed == Setting::RequestDelay) && !DownloadQueue.empty())
            startWaitingLines();
    });
    m_batchTimer.setSingleShot(true);
    m_closeTimer.setSingleShot(true);
    connect(&m_batchTimer, &QTimer::timeout, this, [this] { checkBatchEnd(); });
    m_paceTimer.setSingleShot(true);
    connect(&m_paceTimer, &QTimer::timeout, this, [this] {
        startWaitingLines();
        if (ActiveConnections() < 1) m_batchTimer.start(BatchPauseMs);
    });
    connect(&m_closeTimer, &QTimer::timeout, this, [this] { checkAutoClose(); });
}

DownloadEngine::~DownloadEngine() {
    m_settings.unsubscribe(m_subscription);
    // A save a worker does ends before its body goes; the completions of saves end with the engine.
    m_workers.reset();
    // A page being drawn ends without its completion as well.
    if (m_renderer) m_renderer->forgetAll();
    // Running transfers end without their completion: nothing may reach the engine any more.
    for (auto& slot : m_slots) {
        if (!slot) continue;
        delete slot->http;
        delete slot->ftp;
        slot->http = nullptr;
        slot->ftp = nullptr;
    }
}

void DownloadEngine::takeConnectionsSetting() {
    m_maxConnections = m_settings.integer(Setting::Connections);
    // A raised limit is used at once. A lowered one stops nothing: with 8 running and a new limit
    // of 5, no line starts until fewer than 5 are left.
    if (m_activeConnections < m_maxConnections && !DownloadQueue.empty()) loadlist();
}

ConnectionSlot* DownloadEngine::slotAt(int n) const {
    // Numbers start at 1 and index 0 of the array stays empty. A number out of range and a slot
    // that was never used both give nullptr.
    return n >= 1 && n <= SlotCount ? m_slots[static_cast<std::size_t>(n)].get() : nullptr;
}

const ConnectionSlot* DownloadEngine::slot(int n) const {
    return slotAt(n);
}

TDownload* DownloadEngine::record(int n) {
    ConnectionSlot* found = slotAt(n);
    return found ? found->record.get() : nullptr;
}

ConnectionSlot* DownloadEngine::slotOf(const QObject* transfer) const {
    // Without this check a null transfer would match the first slot whose http or ftp pointer is
    // null.
    if (!transfer) return nullptr;
    for (int n = 1; n <= SlotCount; ++n) {
        ConnectionSlot* candidate = slotAt(n);
        if (candidate && (candidate->http == transfer || candidate->ftp == transfer)) return candidate;
    }
    return nullptr;
}

int DownloadEngine::lowestFreeSlot() const {
    for (int n = 1; n <= SlotCount; ++n) {
        const ConnectionSlot* candidate = slotAt(n);
        // A slot not yet created counts as free; createdownload makes it on first use.
        if (!candidate || !candidate->busy) return n;
    }
    return -1;
}

std::string DownloadEngine::label(const std::string& url) const {
    return displayURL(decodeURLName(url));
}

void DownloadEngine::insertAtTop(std::string line, bool later) {
    if (later) {
        TodoList.insert(TodoList.begin(), std::move(line));
    } else {
        noteLineAdded(line);
        DownloadQueue.push_front(std::move(line));
    }
    ++(later ? TodoCount : TotalCount);
}

void DownloadEngine::append(std::string line, bool later) {
    if (later) {
        TodoList.push_back(std::move(line));
    } else {
        noteLineAdded(line);
        DownloadQueue.push_back(std::move(line));
    }
    ++(later ? TodoCount : TotalCount);
}

// A copy is known and, when it was made, done at once; it is reported like a transfer.
void DownloadEngine::localCopyEnded(const std::string& address, const std::string& path, bool copied) {
    ++TotalCount;
    if (copied) ++DoneCount;
    m_observer.transferFinished(address, path, copied ? TransferResult::Saved : TransferResult::GivenUp, {});
    updatetitle();
}

void DownloadEngine::loadlist() {
    startWaitingLines();
    robotsForgetWhenIdle();
}

void DownloadEngine::startWaitingLines() {
    // A line waits while no slot is free (aborted transfers keep theirs until their end).
    while (m_activeConnections < m_maxConnections && !DownloadQueue.empty() && !HaltNewTransfers &&
           lowestFreeSlot() > 0) {
        const std::size_t queued = DownloadQueue.size();
        if (newdownload(DownloadQueue) < 0 && DownloadQueue.size() == queued) break;  // all wait (robots.txt, pace)
    }
    if (m_paceWakeMs > 0 && !DownloadQueue.empty() && !HaltNewTransfers &&
        (!m_paceTimer.isActive() || m_paceTimer.remainingTime() > m_paceWakeMs))
        m_paceTimer.start(static_cast<int>(m_paceWakeMs));
}

void DownloadEngine::updatetitle() {
    // With 3 done, 10 known and 2 put aside the title starts "Pagoro 3/10 (2)"; without lines put
    // aside the brackets are left out.
    std::string title = "Pagoro " + std::to_string(DoneCount) + "/" + std::to_string(TotalCount);
    if (TodoCount >= 1) title += " (" + std::to_string(TodoCount) + ")";
    m_title = title + " - " + fileNamePart(m_configFileName);
    m_observer.titleChanged(m_title);
}

int DownloadEngine::newdownload(std::deque<std::string>& list) {
    if (HaltNewTransfers || list.empty() || m_activeConnections >= m_maxConnections) return -1;
    if (lowestFreeSlot() < 0) return -1;
    // Lines waiting for their server's robots.txt keep their places.
    const std::size_t next = nextLineToStart(list);
    if (next >= list.size()) return -1;
    const std::string line = std::move(list[next]);
    // The servers of the lines left are still those the last look found.
    if (m_blocked.valid && m_blocked.size == list.size()) --m_blocked.size;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(next));
    if (!holdsAddress(line)) {
        --TotalCount;
        updatetitle();
        return -1;
    }

    QueueRecord queued = readQueueRecord(line);
    if (queued.savePath.empty()) return -1;
    // A login written into the address travels as a prefix, so the address that names the file,
    // fills the panel and becomes the referer of the page's links holds none.
    queued.address = loginAsPrefix(queued.address);
    if (robotsExcluded(queued.address, queued.referer, queued.savePath)) return -1;
    TDownload values;
    values.URL = queued.address;
    values.Referer = queued.referer;
    values.SavePath = queued.savePath;
    if (values.SavePath.back() == '/' && queued.dateDirectory)
        values.SavePath += textToFilename(formatShortDate(currentDateTime().date())) + "/";
    values.ModifiedMode = queued.modifiedMode;
    std::string cacheFile;
    // The cache knows addresses without their login.
    if (queued.modifiedMode == "0" || queued.modifiedMode == "1")
        m_cache.lookupCache(queued.URL(), values.ModifiedMode, cacheFile);
    values.RangeFrom = queued.RangeFrom();
    values.RangeLength = queued.RangeLength();
    values.RangeFromEnd = queued.RangeFromEnd();
    values.LinkLevel = queued.LinkLevel();
    values.WithThumbs = queued.WithThumbs();
    values.Retries = 0;
    const std::optional<ImportCopies::KnownCopy> earlier = earlierCopy(values);

    const int n = createdownload(values, queued.lists);
    if (n < 0) return -1;
    TDownload& started = *record(n);
    started.OverwriteExisting = queued.overwrite;
    started.CacheFile = cacheFile;
    started.MustContain = queued.MustContain();
    started.ModifiedMode = queued.modifiedMode;
    started.CompareFile = queued.compareFile;
    if (earlier) {
        // A changed copy takes the place of the earlier one, whose name the pages point at; a
        // file with the same bytes from a server that cannot tell is not written again. (A page
        // is compared outside its tags, where a changed link would not show: it is saved.)
        started.OverwriteExisting = true;
        if (started.CompareFile.empty() && !earlier->scanned) started.CompareFile = earlier->path;
    }
    return n;
}

int DownloadEngine::createdownload(const TDownload& values, const LinkLists& lists) {
    const int n = lowestFreeSlot();
    if (n < 0) return -1;
    FinishedBeepDone = false;
    m_observer.busyChanged(true);

    auto& owned = m_slots[static_cast<std::size_t>(n)];
    if (!owned) owned = std::make_unique<ConnectionSlot>(n);
    ConnectionSlot& slot = *owned;
    slot.busy = true;
    slot.partialPath.clear();
    slot.putAside = false;
    slot.state = TransferState::Connecting;
    slot.http = nullptr;
    slot.ftp = nullptr;
    slot.redirects = 0;
    slot.checkHeader = slot.superseded = slot.givenUp = slot.ftpListing = false;
    slot.givenUpCause = FailureCause::None;
    slot.ftpResult.clear();
    slot.ftpResultKind.clear();
    slot.ftpAddress.clear();
    slot.ftpUser.clear();
    slot.ftpPassword.clear();
    slot.restSeconds = 0;
    if (slot.restTimer) slot.restTimer->stop();

    // A login prefix may stand in front of any address, FTP ones included; one written into the
    // address (a redirect target's, say) counts as a prefix.
    const std::string address = loginAsPrefix(values.URL);
    const LoginAddress login = splitLogin(address);
    const bool hasPrefix = login.url.size() != address.size();
    const bool ftp = startsWithNoCase(login.url, "ftp://");

    slot.panelShown = true;
    ++m_panelCount;
    ++m_activeConnections;
    paceStarted(slot, login.url);
    m_observer.slotAppeared(n, label(login.url), ftp);
    m_observer.slotCountText(n, pick(texts::engine::Connecting, m_settings.languageFlag()));
    updateform();
    updatetitle();

    auto started = std::make_unique<TDownload>();
    started->URL = login.url;
    started->Referer = values.Referer;
    started->LinkLevel = values.LinkLevel;
    started->SavePath = values.SavePath;
    started->ModifiedMode = values.ModifiedMode;
    started->UserName = hasPrefix ? login.userName : values.UserName;
    started->Password = hasPrefix ? login.password : values.Password;
    started->RangeFrom = values.RangeFrom;
    started->RangeLength = values.RangeLength;
    started->RangeFromEnd = values.RangeFromEnd;
    started->WithThumbs = values.WithThumbs;
    started->Retries = values.Retries;
    started->IfNoneMatch = values.IfNoneMatch;
    started->IfModifiedSince = values.IfModifiedSince;
    started->Status = dsNormal;
    slot.record = std::move(started);
    if (&lists != &slot.lists) slot.lists = lists;

    slot.startTime = tickCount();
    if (ftp)
        startFtp(slot);
    else
        startHttp(slot);
    return n;
}

void DownloadEngine::panelfree(int n) {
    ConnectionSlot* found = slotAt(n);
    // The flag makes a second call harmless: the panel count is lowered once per shown panel. The
    // slot's busy state and the active counter are not touched here.
    if (found && found->panelShown) {
        found->panelShown = false;
        --m_panelCount;
        m_observer.slotRemoved(n);
    }
    updateform();
}

void DownloadEngine::updateform() {
    m_observer.layoutChanged(m_panelCount);
}

void DownloadEngine::setColour(const ConnectionSlot& slot, PanelColour colour) {
    m_observer.slotColour(slot.number, colour);
}

void DownloadEngine::showImportDirectory(const std::string& savedFile) {
    if (m_settings.boolean(Setting::ShowDir)) showImportDirectoryOnce(m_shell, m_openedDirectories, savedFile);
}

// After each completion: the next lines start, and a moment later the batch may be over.
void DownloadEngine::batchEnded() {
    updatetitle();
    loadlist();
    // Nothing runs and nothing waits: the imports have ended, and their pages are pointed at what
    // arrived before anyone looks at them.
    if (ActiveConnections() < 1 && DownloadQueue.empty() && m_pageSaving) finishImports(*m_pageSaving);
    if (ActiveConnections() < 1 && DownloadQueue.empty()) m_archives->finish();
    if (ActiveConnections() < 1 && DownloadQueue.empty()) m_workers->release();  // no idle threads between runs
    m_batchTimer.start(BatchPauseMs);
}

void DownloadEngine::checkBatchEnd() {
    // Lines that wait for their server's pause are still to come.
    if (ActiveConnections() >= 1 || (m_paceTimer.isActive() && !DownloadQueue.empty())) return;
    m_observer.busyChanged(false);
    if (!FinishedBeepDone && m_settings.boolean(Setting::FinishedBeep)) {
        FinishedBeepDone = true;
        m_shell.beep();
    }
    if (m_settings.boolean(Setting::ShowReport) && !ReportShown) {
        ReportShown = true;
        if (showReport) showReport();
    }
    if (m_settings.boolean(Setting::AutoClose)) m_closeTimer.start(BatchPauseMs);
}

void DownloadEngine::endBatchNow() {
    if (!m_batchTimer.isActive()) return;
    // Stopped first, so that the same batch end is not handled a second time when the timer would
    // fire.
    m_batchTimer.stop();
    checkBatchEnd();
}

void DownloadEngine::checkAutoClose() {
    if (ActiveConnections() < 1 && m_settings.boolean(Setting::AutoClose) && closeMainWindow)
        closeMainWindow();
}

}  // namespace pagoro
