#pragma once
// The download engine: the download list and the to-do list, the 50 connection slots, the
// counters shown in the window title, and the life of every transfer from its queued line to the
// saved file (HTTP and FTP), with redirects, automatic and manual retries, cancel, the cache
// answer and the end of a batch. Everything runs on the thread of the event loop; transfers
// report through the loop, and the windows learn what happens through the TransferObserver.
//
// Settings are read from the ConfigSettings whenever a value is needed; the connection limit
// follows the Connections setting at once.

#include <QObject>
#include <QTimer>
#include <array>
#include <cstdint>
#include <deque>
#include <set>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/ConnectionSlot.h"
#include "engine/ServerPace.h"
#include "engine/TransferObserver.h"
#include "import/DownloadListSink.h"
#include "import/ImportCopies.h"
#include "import/LinkLists.h"
#include "import/TDownload.h"

namespace pagoro {

class BodyWorkers;
class ConfigSettings;
class RunArchives;
class CurlMulti;
class DownloadCache;
class FtpTransfer;
class HttpTransfer;
class ReceivedBody;
class Shell;
struct PageSavingContext;
struct HttpRequest;
class PageRendering;
struct RenderResult;

class DownloadEngine : public QObject, public DownloadListSink {
public:
    static constexpr int SlotCount = 50;
    static constexpr int MaxRedirects = 20;  // steps of one redirect chain
    static constexpr std::int64_t SmallGifLimit = 5120;
    static constexpr int BatchPauseMs = 1000;

    // openedDirectories: the directories shown in the file manager during this run, shared with
    // the import flows. All references must outlive the engine.
    DownloadEngine(ConfigSettings& settings, CurlMulti& multi, DownloadCache& cache, Shell& shell,
                   TransferObserver& observer, std::vector<std::string>& openedDirectories,
                   QObject* parent = nullptr);
    ~DownloadEngine() override;
    DownloadEngine(const DownloadEngine&) = delete;
    DownloadEngine& operator=(const DownloadEngine&) = delete;

    // Where downloaded pages are saved and their links queued (its sink is normally this engine).
    // Without it, pages are written like any other file.
    void setPageSaving(PageSavingContext* context) { m_pageSaving = context; }
    // The browser that draws pages built by scripts (setting RenderPages); it must outlive the
    // engine. Without it, every page is saved as fetched.
    void setRenderer(PageRendering* renderer) { m_renderer = renderer; }
    // The pages being drawn end now and are saved as fetched (the run is stopped).
    void stopRendering();
    // The configuration in use; its file name ends the window title.
    void setConfigFileName(std::string path) { m_configFileName = std::move(path); }
    // The password of anonymous FTP logins: an e-mail address.
    const std::string& anonymousPassword() const { return m_anonymousPassword; }
    void setAnonymousPassword(std::string password) { m_anonymousPassword = std::move(password); }

    // The end of a batch: the report of new files (when ShowReport is on, once until ReportShown
    // is cleared) and closing the main window (AutoClose).
    std::function<void()> showReport;
    std::function<void()> closeMainWindow;
    // The end of the batch at once, for a run that ends as soon as nothing runs and so would not
    // see the pause after the last completion end; only when a completion started that pause.
    void endBatchNow();

    // Lines waiting for a free connection, front first, and lines put aside for a later run
    // (plain logins: protection happens when the to-do list is written to a file). Pages go in at
    // the top of the queue, files at its end, and lines leave from the top: both ends cost the
    // same whatever its length, so a mirror of 100,000 addresses keeps its time per address.
    std::deque<std::string> DownloadQueue;
    std::vector<std::string> TodoList;
    int DoneCount = 0;   // links finished since the start
    int TotalCount = 0;  // links known since the start
    int TodoCount = 0;   // lines added to the to-do list since the start
    bool FinishedBeepDone = false;
    bool ReportShown = false;
    bool HaltNewTransfers = false;

    // Transfers running, pages being drawn and files a worker saves: the run has work while any
    // has some.
    int ActiveConnections() const { return m_activeConnections + m_drawing + m_savesHandedOver; }
    // The transfers alone: what the connection limit holds.
    int RunningTransfers() const { return m_activeConnections; }
    int MaxConnections() const { return m_maxConnections; }
    int PanelCount() const { return m_panelCount; }
    const std::string& title() const { return m_title; }

    // DownloadListSink: pages at the front, files at the end; the download list counts into
    // TotalCount, the to-do list (later) into TodoCount.
    void insertAtTop(std::string line, bool later) override;
    void append(std::string line, bool later) override;
    // Starts queued lines from the front while connections are free and no halt is set.
    void loadlist() override;
    // Starts waiting lines while connections and slots are free (loadlist without its tidying).
    void startWaitingLines();
    // "Pagoro done/total[ (todo)] - configuration file name".
    void updatetitle() override;
    void localCopyEnded(const std::string& address, const std::string& path, bool copied) override;
    void pageNotScanned(const std::string& path, std::int64_t size) override;
    // Reads the sitemaps of a whole-site import's server (DownloadEngineSitemaps.cpp), once per
    // imported page and run.
    void sitemapsWanted(const std::string& startAddress, const std::string& pagePath) override;

    // Starts the first line of the list (which loses it); the slot, or -1 when nothing started.
    int newdownload(std::deque<std::string>& list);
    // Starts a transfer in the lowest free slot from the record's URL (which may carry a login
    // prefix), Referer, ModifiedMode, UserName, Password, RangeFrom, RangeLength, RangeFromEnd,
    // SavePath, LinkLevel, WithThumbs and Retries; the lists are copied into the slot. The caller
    // sets OverwriteExisting, CompareFile, CacheFile and MustContain on record(n) afterwards.
    // -1 when all slots are busy.
    int createdownload(const TDownload& values, const LinkLists& lists);

    // The panel buttons of slot n.
    // The waiting lines of the download list go to the to-do list (the run ends before them).
    void putQueueAside();
    void canceldownload(int n);
    // The same, with the line put on the to-do list or not, whatever SaveAborteds says.
    void canceldownload(int n, bool putAside);
    void retrydownload(int n);
    void FTPcanceldownload(int n);
    void FTPcanceldownload(int n, bool putAside);
    void FTPretrydownload(int n);

    // Removes the panel of slot n (once) and lays the window out again.
    void panelfree(int n);
    void updateform();

    // Slot n (1 to 50), nullptr when it was never used; its record stays until the slot is reused.
    const ConnectionSlot* slot(int n) const;
    TDownload* record(int n);

private:
    ConnectionSlot* slotAt(int n) const;
    ConnectionSlot* slotOf(const QObject* transfer) const;
    int lowestFreeSlot() const;
    std::string label(const std::string& url) const;
    void takeConnectionsSetting();

    // Politeness (DownloadEnginePace.cpp): the first line whose server may be asked now, among
    // those not waiting for their robots.txt; list.size() when none. Lines of a server that must
    // wait keep their places, and the pace timer wakes the list when the first pause is over.
    std::size_t nextLineToStart(const std::deque<std::string>& list);
    void paceStarted(ConnectionSlot& slot, const std::string& url);
    void paceEnded(ConnectionSlot& slot);
    // A 429 or 503 with Retry-After holds its server; the retry itself waits as long (counted as
    // an active connection, so the run does not end meanwhile). Returns the wait, 0 for none.
    int retryAfterWait(const HttpTransfer& transfer);
    void retryLater(int waitMs, TDownload again, LinkLists lists);

    // HTTP.
    void startHttp(ConnectionSlot& slot);
    HttpTransfer* makeHttpTransfer(ConnectionSlot& slot, const HttpRequest& request);
    void headDone(HttpTransfer* head, HttpRequest request);
    void DocData(HttpTransfer* sender);
    void checkHeaderForSize(HttpTransfer* sender);
    void LocChange(HttpTransfer* sender, const std::string& location);
    void reqdone(HttpTransfer* sender);
    // What the completion of an HTTP transfer has judged before the answer is saved.
    struct HttpCompletion {
        int status = 0;
        bool errorAnswer = false, judged = false, broken = false, failedAnswer = false, definiteError = false;
        std::int64_t received = 0, announced = -1;
        std::string target, plannedTarget;
        bool stalled = false;
        int tryAgain = 0;
        bool unscanned = false;
        int retryWait = 0;  // seconds a Retry-After asks the retry to wait
        // A save a worker did (BodyWorkers): its outcome (a SaveOutcome; -1 while none) and what
        // the body was before it went.
        int savedByWorker = -1;
        bool dataArrived = false;
        std::int64_t bodySize = 0;
    };
    // The completion from saving on; rendered: how drawing the page ended, nullptr when it was not drawn.
    void finishHttp(ConnectionSlot& slot, HttpTransfer* sender, HttpCompletion& done, const RenderResult* rendered);
    // Rendering (DownloadEngineRendering.cpp): whether the page that arrived is drawn by the
    // browser, and the drawing, which resumes the completion when it ends.
    bool wantsRendering(const ConnectionSlot& slot, HttpTransfer& transfer) const;
    void startRendering(ConnectionSlot& slot, HttpTransfer& transfer, HttpCompletion done);
    void noteNotRendered(int slot, const std::string& path, const RenderResult& result);
    // The drawn document goes into the import's web archive beside the answer it came from.
    void archiveDrawing(const std::string& target, const HttpTransfer& transfer, const std::string& document);
    // The script-routed views drawn with the page saved at path, each a page of its own.
    void saveViews(ConnectionSlot& slot, const std::string& path, const RenderResult& drawn);
    // SavedBroken: a broken transfer kept as it came (SaveBroken), outside the cache. HandedOver:
    // a file is saved by a worker, and the completion goes on when it is (handOverSave).
    enum class SaveOutcome { NotSaved, Saved, SavedBroken, Skipped, Failed, HandedOver };
    // cut: the transfer's outcome is broken, whatever the lengths say; keepable: it is shorter
    // than its announced length, the only broken transfer SaveBroken keeps.
    SaveOutcome saveReceived(ConnectionSlot& slot, ReceivedBody& body, std::int64_t received,
                             std::int64_t announced, bool cut, bool keepable, std::string& target,
                             const std::string& contentType, std::string_view drawnPage);
    // Where the answer of the record's transfer goes, before any numbering.
    std::string httpTarget(const TDownload& record, const HttpTransfer& transfer) const;
    std::string httpTargetOf(const TDownload& record, const std::string& url) const;
    // What every request of the run takes from the settings: protocol, certificates, agent,
    // cookie file, proxy.
    void withRunSettings(HttpRequest& request) const;
    void askForTheRest(const ConnectionSlot& slot, HttpRequest& request) const;
    // Another busy slot's transfer writes to the partial file at path.
    bool partialTaken(const std::string& path, const ConnectionSlot& self) const;
    // A cache copy and the target file; false when the target could not be written.
    bool storeAndWrite(const TDownload& record, ReceivedBody& body, const std::string& target);
    // Workers (DownloadEngineWorkers.cpp): whether a file that arrived whole is moved onto its
    // target by a worker; the move (and the cache's copy), after which the completion goes on;
    // every move handed over so far is done and applied (before a page is scanned, or a target is
    // written twice).
    bool mayHandOverSave(const std::string& target, std::string_view drawnPage) const;
    void handOverSave(ConnectionSlot& slot, HttpTransfer* sender, HttpCompletion done);
    void finishHandedOverSaves();

    // The import's address book (DownloadEngineBook.cpp): a line whose copy an earlier run saved
    // asks whether it changed (its validators go into values); the import's own page asked for
    // again queues the other addresses the book holds. Complete copies only.
    std::optional<ImportCopies::KnownCopy> earlierCopy(TDownload& values);
    // The validators of an answer that saved the file at path or found it unchanged.
    void noteValidators(const HttpTransfer& transfer, const std::string& path, bool unchanged);
    // The time an FTP server gave the file saved (or found unchanged) at path.
    void noteFileTime(const std::string& path, std::int64_t seconds, bool unchanged);

    // FTP.
    void startFtp(ConnectionSlot& slot);
    void FtpProgress(FtpTransfer* sender, std::int64_t count);
    void FtpReqDone(FtpTransfer* sender);
    void restTick(ConnectionSlot& slot);
    void retryFtp(ConnectionSlot& slot, bool counted = true);
    void finishFtp(ConnectionSlot& slot, TransferResult result, const std::string& localPath);

    // Common ends.
    // The note of a page saved without being scanned; slot 0: it has no panel.
    void noteNotScanned(int slot, const std::string& path, std::int64_t size);
    void setColour(const ConnectionSlot& slot, PanelColour colour);
    // "show directory": the import directory of a saved file, once per run.
    void showImportDirectory(const std::string& savedFile);
    void batchEnded();
    void checkBatchEnd();
    void checkAutoClose();

    ConfigSettings& m_settings;
    CurlMulti& m_multi;
    DownloadCache& m_cache;
    Shell& m_shell;
    TransferObserver& m_observer;
    std::vector<std::string>& m_openedDirectories;
    PageSavingContext* m_pageSaving = nullptr;
    PageRendering* m_renderer = nullptr;
    bool m_noBrowserSaid = false;  // "no browser" is said once per run
    std::string m_configFileName;
    std::string m_anonymousPassword = "pagoro@localhost";
    std::string m_title;

    std::array<std::unique_ptr<ConnectionSlot>, SlotCount + 1> m_slots;  // 1 to 50
    int m_activeConnections = 0;
    int m_drawing = 0;  // pages the browser draws, their transfers done
    std::unique_ptr<BodyWorkers> m_workers;
    int m_savesHandedOver = 0;  // files a worker saves, their transfers done
    // Targets a worker is writing: taken, for the names given meanwhile, as if they were written.
    std::unordered_set<std::string> m_targetsBeingWritten;
    std::string m_plannedOfHandedOver;  // saveReceived's planned name of the save it hands over
    std::unordered_set<std::string> m_cacheCopiesPending;  // addresses whose cache copy a worker writes
    int m_maxConnections = 5;
    int m_panelCount = 0;
    int m_subscription = 0;
    QTimer m_batchTimer;
    ServerPace m_pace;
    QTimer m_paceTimer;
    std::int64_t m_paceWakeMs = 0;  // set by nextLineToStart: the shortest wait of a waiting line
    // What the last look through the download list found when no line could start: the servers
    // of its lines. While no line is added and no robots.txt answer changes, the next look asks
    // only these servers whether one may be asked now, instead of reading every line again (a
    // list of 100,000 lines of one busy server would otherwise be read at every completion).
    // A line the engine adds puts its server into that set, so the set stays whole as a page
    // queues its links; a list changed by anyone else (its size tells) is read again.
    struct BlockedList {
        bool valid = false;
        std::uint64_t robots = 0;  // m_robotsChanges when it was taken
        std::size_t size = 0;
        std::set<std::string> servers;
    };
    BlockedList m_blocked;
    std::uint64_t m_robotsChanges = 0;  // robots.txt answers that arrived or were forgotten
    void noteLineAdded(const std::string& line);
    QTimer m_closeTimer;

    // robots.txt (DownloadEngineRobots.cpp): the rules of each server, kept while the engine has work.
    struct RobotsState;
    struct RobotsStateDeleter {
        void operator()(RobotsState* state) const;
    };
    std::unique_ptr<RobotsState, RobotsStateDeleter> m_robots;
    // The web archives of the imports (ArchiveCopy), finished with the imports.
    std::unique_ptr<RunArchives> m_archives;
    // The first line of the list that need not wait for its server's robots.txt (list.size() when
    // every line waits); the robots.txt of a server met for the first time is fetched.
    std::size_t robotsNextLine(const std::deque<std::string>& list, std::size_t from = 0);
    // A link its server's robots.txt excludes ends at once as Excluded, and true is returned.
    bool robotsExcluded(const std::string& address, const std::string& referer, const std::string& savePath);
    // archivedWith: a target path of the import whose web archive records the fetch (empty: none).
    void robotsFetch(const std::string& server, const std::string& url, int redirects,
                     const std::string& archivedWith = {});
    void robotsAnswered(const std::string& server, HttpTransfer* transfer, int redirects,
                        const std::string& archivedWith);
    // The rules go once no transfer runs and the download list is empty.
    void robotsForgetWhenIdle();

    // The sitemap searches of whole-site imports (DownloadEngineSitemaps.cpp).
    struct SitemapState;
    struct SitemapStateDeleter {
        void operator()(SitemapState* state) const;
    };
    std::unique_ptr<SitemapState, SitemapStateDeleter> m_sitemaps;
    struct SitemapSearch;
    enum class SitemapFile { Robots, Sitemap };
    void sitemapFetch(SitemapSearch& search, const std::string& url, SitemapFile kind, int redirects);
    void sitemapAnswered(SitemapSearch& search, HttpTransfer* transfer, SitemapFile kind, int redirects);
};

}  // namespace pagoro
