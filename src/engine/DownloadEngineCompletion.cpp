// The end of an HTTP transfer: what arrived is compared, saved, handed to the page saving or
// answered from the cache; the transfer is then done, retried or given up, and the next line starts.

#include <exception>
#include <filesystem>

#include "config/ConfigSettings.h"
#include "engine/DownloadCache.h"
#include "engine/DownloadEngine.h"
#include "engine/EngineTexts.h"
#include "engine/HttpTransfer.h"
#include "engine/PageRendering.h"
#include "engine/ReceivedBody.h"
#include "import/LocalNaming.h"
#include "import/OwnNames.h"
#include "import/PageSaving.h"
#include "platform/ContainedPath.h"
#include "platform/FileSystem.h"
#include "platform/MappedFile.h"
#include "text/HtmlPieces.h"
#include "text/Patterns.h"
#include "text/StringHelpers.h"

namespace pagoro {

namespace {

bool pathExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// How one completion ends: the panel's colour, whether the link counts as done, whether the next
// queued line may take the connection, whether a new attempt follows, and what is reported.
struct Ending {
    PanelColour colour = PanelColour::Normal;
    bool counts = false;
    bool nextMayStart = false;
    bool retry = false;
    bool reported = true;
    bool fromCache = false;
    TransferResult result = TransferResult::Failed;
    TransferState state = TransferState::Done;
};

// The same content as an earlier copy. A file must match byte for byte (read piece by piece, as
// either may be large); a saved page was rewritten inside its tags, so tags are skipped, but every
// other byte counts, the last one too, and both must end together (a NUL ends each side, as pages
// hold none). A body in a file never looked like a page when it arrived.
bool unchangedCopy(const ReceivedBody& fresh, const std::string& earlier, bool page) {
    if (!page) return fresh.sameAsFile(earlier);
    const auto stored = MappedFile::open(earlier);
    if (!stored) return false;
    std::optional<MappedFile> freshFile;
    if (fresh.inFile()) {
        freshFile = MappedFile::open(fresh.filePath());
        if (!freshFile) return false;
    }
    const std::string_view freshData = freshFile ? freshFile->view() : std::string_view(fresh.memory());
    return sameStreamContentEnded(freshData, stored->view(), true) &&
           sameStreamContentEnded(stored->view(), freshData, true);
}

// What a complete copy does with a file that arrived: a page is scanned, a stylesheet has its
// addresses fetched, a plain file (a script, a picture, a font) is saved as it is, whatever its
// first bytes hold; a file the server did not type is judged by its bytes and name as before.
enum class FileKind { Unknown, Page, Stylesheet, Plain };

FileKind kindOfFile(const std::string& contentType, const std::string& target, const ReceivedBody& body) {
    const std::string extension = asciiLower(getExtension(fileNamePart(target)));
    // A server that calls everything a page is believed only when the bytes agree.
    if (contentType == "text/html" || contentType == "application/xhtml+xml")
        return body.looksLikePage() ? FileKind::Page : FileKind::Unknown;
    if (contentType == "text/css") return FileKind::Stylesheet;
    if (contentType.empty() || contentType == "text/plain" || contentType == "application/octet-stream") {
        if (extension == ".css") return FileKind::Stylesheet;
        if (extension == ".js" || extension == ".mjs" || extension == ".json") return FileKind::Plain;
        return FileKind::Unknown;
    }
    return FileKind::Plain;
}

Ending given(PanelColour colour, bool counts, TransferResult result,
             TransferState state = TransferState::Done) {
    Ending ending;
    ending.colour = colour;
    ending.counts = counts;
    ending.nextMayStart = true;
    ending.result = result;
    ending.state = state;
    return ending;
}

// Why a transfer that ended given up or failed did so: a kept broken file says so first, then the
// outcome's cause; without one, the file could not be written or nothing came.
TransferReason failureReason(const TransferOutcome& outcome, bool keptBroken, bool notWritten, bool dataArrived,
                             char language) {
    if (keptBroken) return {keptBrokenText(outcome, language), pick(texts::engine::KindBroken, language)};
    if (outcome.cause != FailureCause::None) return {reasonText(outcome, language), reasonKind(outcome, language)};
    const BilingualText* text = notWritten ? &texts::engine::ReasonNotWritten
                                : !dataArrived ? &texts::engine::ReasonEmpty
                                               : nullptr;
    if (!text) return {};
    return {pick(*text, language), pick(*text, language)};
}

}  // namespace

void DownloadEngine::noteNotScanned(int slot, const std::string& path, std::int64_t size) {
    constexpr std::int64_t megabyte = 1024 * 1024;
    const std::string text = pick(texts::engine::PageNotScanned, m_settings.languageFlag(),
                                  {std::to_string((size + megabyte - 1) / megabyte),
                                   std::to_string(largestScannedPage(m_settings) / megabyte)});
    if (slot > 0) m_observer.slotLabel(slot, text);
    m_observer.transferNote(path, text);
}

void DownloadEngine::pageNotScanned(const std::string& path, std::int64_t size) { noteNotScanned(0, path, size); }

std::string DownloadEngine::httpTarget(const TDownload& record, const HttpTransfer& transfer) const {
    return httpTargetOf(record, transfer.request().url);
}

std::string DownloadEngine::httpTargetOf(const TDownload& record, const std::string& url) const {
    const std::string document = HttpTransfer::documentNameOf(url);
    const std::string name = avoidingAnyOwnName(safeLocalName(document.substr(0, document.find('?')), "document.htm"));
    const std::string target =
        !record.SavePath.empty() && record.SavePath.back() == '/' ? record.SavePath + name : record.SavePath;
    return getRealDateiName(target, name, 0);
}

// The cache's copy is made from the saved file when it is needed (see DownloadCache): most copies
// of a mirror would be deleted at the close unread.
bool DownloadEngine::storeAndWrite(const TDownload& record, ReceivedBody& body, const std::string& target) {
    if (!body.moveTo(target)) return false;
    m_cache.storeFileInCacheWhenNeeded(record.URL, target, nullptr, m_settings.languageFlag());
    return true;
}

DownloadEngine::SaveOutcome DownloadEngine::saveReceived(ConnectionSlot& slot, ReceivedBody& body,
                                                         std::int64_t received, std::int64_t announced, bool cut,
                                                         bool keepable, std::string& target,
                                                         const std::string& contentType, std::string_view drawnPage) {
    TDownload& record = *slot.record;
    const std::string planned = target;
    const bool complete = m_pageSaving && completeCopy(*m_pageSaving);
    const FileKind kind = !drawnPage.empty() ? FileKind::Page
                          : complete          ? kindOfFile(contentType, target, body)
                                              : FileKind::Unknown;
    // A page of a complete copy opens as a page in a browser: a followed link's name without ".htm"
    // or ".html" ("about", "list.php") gets ".html"; the import's pages are pointed at the name it
    // got. A page asked for directly keeps the name its import gave it.
    if (complete && !record.Referer.empty() && (kind == FileKind::Page || (contentType.empty() && body.looksLikePage()))) {
        const std::string extension = asciiLower(getExtension(fileNamePart(target)));
        if (extension != ".html" && extension != ".htm") target += ".html";
    }
    // A target a worker is still writing is taken already; one written twice is written in turn.
    if (!record.OverwriteExisting) {
        while (pathExists(target) || m_targetsBeingWritten.contains(target)) target = nextNumberedName(target);
    } else if (m_targetsBeingWritten.contains(target)) {
        finishHandedOverSaves();
    }
    record.SavePath = target;
    // Only a transfer shorter than its announced length is kept as broken: without a length, or
    // with a framing or decoding fault, what came says nothing about the file.
    const bool whole = !cut && (received == announced || announced == -1);
    const bool brokenKept = (cut ? keepable : received < announced) && m_settings.boolean(Setting::SaveBroken) &&
                            record.Status != dsSkipped;
    if (!whole && !brokenKept) return SaveOutcome::NotSaved;
    // A kept broken file stands as it came: never in the cache, never scanned, never offered to
    // the import's pages as their copy, so nothing later takes it for the whole file.
    if (!whole) return body.moveTo(target) ? SaveOutcome::SavedBroken : SaveOutcome::Failed;

    // A page is scanned from memory, or through a mapping of the temporary file it came through;
    // one whose file cannot be mapped is saved as it is.
    // A drawn page takes the place of the fetched body, which goes with the completion.
    const bool page = m_pageSaving && (!drawnPage.empty() || (body.size() <= largestScannedPage(m_settings) &&
                                                               kind != FileKind::Plain &&
                                                               (kind == FileKind::Page || body.looksLikePage() ||
                                                                isPageName(target))));
    std::optional<MappedFile> mappedPage;
    if (page && drawnPage.empty() && body.inFile()) mappedPage = MappedFile::open(body.filePath());
    const bool scanned = page && (!drawnPage.empty() || !body.inFile() || mappedPage);

    // The target's directory is made by whatever writes into it, when it is missing.
    SaveOutcome outcome = SaveOutcome::Saved;
    std::optional<MappedFile> mappedSheet;
    const auto mappedBody = [&](const ReceivedBody& inFile) {
        return inFile.size() <= largestScannedPage(m_settings) ? MappedFile::open(inFile.filePath())
                                                               : std::optional<MappedFile>();
    };
    if (!m_settings.boolean(Setting::LittleGIFs) && containsNoCase(target, ".gif")) {
        if (body.size() <= SmallGifLimit) {
            record.Status = dsSkipped;
            outcome = SaveOutcome::Skipped;
        } else if (!storeAndWrite(record, body, target)) {
            outcome = SaveOutcome::Failed;
        }
    } else if (kind == FileKind::Stylesheet && drawnPage.empty() &&
               (!body.inFile() || (mappedSheet = mappedBody(body)))) {
        // A stylesheet that waited in its partial file is read through a mapping of it.
        setColour(slot, PanelColour::Aqua);
        finishHandedOverSaves();
        const std::string_view sheet = mappedSheet ? mappedSheet->view() : std::string_view(body.memory());
        if (!saveStylesheet(*m_pageSaving, sheet, record)) outcome = SaveOutcome::Failed;
    } else if (scanned) {
        setColour(slot, PanelColour::Aqua);
        finishHandedOverSaves();  // the page's links find the copies of every file before it
        if (!drawnPage.empty())
            checkfollowinglinks(*m_pageSaving, drawnPage, record, slot.lists);
        else if (mappedPage)
            checkfollowinglinks(*m_pageSaving, mappedPage->view(), record, slot.lists, [&] { mappedPage->release(); });
        else
            checkfollowinglinks(*m_pageSaving, body.memory(), record, slot.lists);
        if (!pathExists(target)) outcome = SaveOutcome::Failed;
    } else if (mayHandOverSave(target, drawnPage)) {
        m_plannedOfHandedOver = planned;
        return SaveOutcome::HandedOver;  // the rest follows when the file is in place
    } else if (!storeAndWrite(record, body, target)) {
        outcome = SaveOutcome::Failed;
    } else if (m_pageSaving && m_pageSaving->reportSavedFile) {
        m_pageSaving->reportSavedFile(target);
    }
    if (outcome == SaveOutcome::Saved && complete) copySaved(*m_pageSaving, planned, target, record.URL);
    if (outcome == SaveOutcome::Saved) showImportDirectory(target);
    return outcome;
}

void DownloadEngine::reqdone(HttpTransfer* sender) {
    ConnectionSlot* found = slotOf(sender);
    if (!found) {
        sender->deleteLater();
        return;
    }
    ConnectionSlot& slot = *found;
    TDownload& record = *slot.record;

    // The final address; a POST keeps its body in the record, so that a retry posts again.
    const std::string& requested = sender->finalURL();
    if (requested != record.URL.substr(0, record.URL.find("??"))) record.URL = requested;

    // An error answer (404, 500 ...) is the server's page about the failure, never the file.
    const int status = sender->statusCode();
    const bool errorAnswer = status >= 400;
    // How the answer really ended decides, except where the engine ended it itself (a redirect
    // followed, a header check, a cancel): those keep their own ways below.
    const TransferOutcome& outcome = sender->outcome();
    const bool judged = !sender->wasAborted() || sender->stalled();
    const bool broken = judged && outcome.broken();
    // Failed without an error answer: refused, not found, too large, a redirect without target ...
    const bool failedAnswer = judged && !errorAnswer && outcome.kind == TransferOutcome::Kind::Failed;
    // Failures that a new attempt cannot mend.
    const bool definiteFailure = failedAnswer && (outcome.cause == FailureCause::TooLarge ||
                                                  outcome.cause == FailureCause::RedirectWithoutLocation ||
                                                  outcome.cause == FailureCause::Certificate);
    // (A 416 to a resume is broken: asked again whole, it is answered.)
    const bool definiteError =
        (status >= 400 && status < 500 && status != 408 && status != 429 && !broken) || definiteFailure;
    ReceivedBody& body = sender->receivedBody();
    // A cancelled transfer leaves its bytes only in its partial file, for a later one to go on
    // from; one that a manual retry replaced leaves nothing (its successor asked on its own).
    if (sender->wasAborted() && !sender->stalled() && record.Status == dsCancelled) body.keepPartial();
    if (sender->wasAborted() && !sender->stalled() && record.Status == dsReplaced) body.clear();
    if (errorAnswer || failedAnswer) body.clear();
    std::int64_t received = errorAnswer ? 0 : sender->receivedCount();
    const std::int64_t announced = sender->announcedLength();
    std::string target = httpTarget(record, *sender);
    const std::string plannedTarget = target;
    // A transfer that received nothing for the stall limit was cut short, whatever it announced.
    const bool stalled = sender->stalled();
    const int tryAgain = m_settings.integer(Setting::TryAgain);
    // A broken transfer with attempts left is tried again, from where this one ended when its
    // bytes can be continued (its partial file stays for it).
    if (broken && !record.NoRetry && record.Status == dsNormal && tryAgain > record.Retries) body.keepPartial();

    // A page larger than the scan limit is saved as it came. A smaller one that arrived in its
    // temporary file stays there: the link localizer and the comparison that skips its tags read
    // it through a mapping.
    bool unscanned = false;
    if (m_pageSaving && (body.looksLikePage() || isPageName(target)))
        unscanned = body.size() > largestScannedPage(m_settings);

    // An earlier copy with the same content is not saved again.
    if (!broken && !record.CompareFile.empty() && !body.empty() &&
        unchangedCopy(body, record.CompareFile, body.looksLikePage() || isPageName(target))) {
        body.clear();
        received = 0;
        record.Status = dsSkipped;
    }

    // The answer is in, so its connection is free: the waiting lines start before this one is
    // saved and scanned, and their requests travel while this thread works. (Links the scan finds
    // start as they are queued, while connections are free.)
    --m_activeConnections;
    paceEnded(slot);
    const int retryWait = retryAfterWait(*sender);
    startWaitingLines();

    HttpCompletion done{status,       errorAnswer, judged,  broken,         failedAnswer, definiteError, received,
                        announced,    target,      plannedTarget, stalled,  tryAgain,     unscanned,
                        retryWait};
    // A page built by scripts is drawn first; its body waits in its temporary file meanwhile, and
    // the completion goes on when the drawing ends, whatever way it ends.
    if (!body.empty() && !broken && !stalled && !errorAnswer && !failedAnswer && wantsRendering(slot, *sender)) {
        startRendering(slot, *sender, std::move(done));
        return;
    }
    finishHttp(slot, sender, done, nullptr);
}

void DownloadEngine::finishHttp(ConnectionSlot& slot, HttpTransfer* sender, HttpCompletion& done,
                                const RenderResult* rendered) {
    // The saving below reaches the target's directories several times: each is looked at once.
    const OneLookAtDirectories oneLook;
    const int n = slot.number;
    TDownload& record = *slot.record;
    const int status = done.status;
    const bool errorAnswer = done.errorAnswer, judged = done.judged, broken = done.broken;
    const bool failedAnswer = done.failedAnswer, definiteError = done.definiteError;
    const bool stalled = done.stalled, unscanned = done.unscanned;
    const TransferOutcome& outcome = sender->outcome();
    ReceivedBody& body = sender->receivedBody();
    std::int64_t received = done.received;
    const std::int64_t announced = done.announced;
    std::string& target = done.target;
    const std::string& plannedTarget = done.plannedTarget;
    const int tryAgain = done.tryAgain;
    const int retryWait = done.retryWait;
    const bool drawn = rendered && rendered->status == RenderResult::Status::Rendered;
    if (drawn) archiveDrawing(done.plannedTarget, *sender, rendered->html);

    SaveOutcome saved = SaveOutcome::NotSaved;
    const bool savedByWorker = done.savedByWorker >= 0;
    const bool dataArrived = savedByWorker ? done.dataArrived : !body.empty();
    const std::int64_t bodySize = savedByWorker ? done.bodySize : body.size();
    if (savedByWorker) {
        saved = static_cast<SaveOutcome>(done.savedByWorker);
    } else if (dataArrived) {
        try {
            saved = saveReceived(slot, body, received, announced, broken || stalled, outcome.keepable(), target,
                                 sender->contentType(), drawn ? std::string_view(rendered->html) : std::string_view());
        } catch (const std::exception&) {
            saved = SaveOutcome::Failed;  // ends like any other completion
        }
        if (saved == SaveOutcome::HandedOver) {
            done.dataArrived = dataArrived;
            done.bodySize = bodySize;
            handOverSave(slot, sender, std::move(done));
            return;
        }
    }
    if (unscanned && saved == SaveOutcome::Saved) noteNotScanned(n, target, bodySize);
    if (rendered && !drawn && saved == SaveOutcome::Saved) noteNotRendered(n, target, *rendered);
    if (drawn && saved == SaveOutcome::Saved && !rendered->views.empty()) saveViews(slot, target, *rendered);
    body.clear();  // a temporary file not moved onto its target goes now

    // A dated request that gets an empty answer was not modified: that is no failure.
    const bool conditional =
        record.ModifiedMode.size() >= 2 || !record.IfNoneMatch.empty() || !record.IfModifiedSince.empty();
    const bool incomplete = stalled || broken || failedAnswer || errorAnswer || received < announced ||
                            (received == 0 && announced < 1 && !conditional);
    Ending ending;
    if (slot.superseded) {
        ending.colour = dataArrived ? PanelColour::Lime : PanelColour::Yellow;
        ending.reported = false;
    } else if (slot.givenUp) {
        ending = given(PanelColour::Teal, false, TransferResult::GivenUp, TransferState::GivenUp);
    } else if (incomplete && (!record.NoRetry || errorAnswer)) {
        const bool retryable = !record.NoRetry && !definiteError && record.Status == dsNormal &&
                               (dataArrived || broken || (record.CacheFile.empty() && !conditional));
        if (tryAgain > record.Retries && retryable) {
            ending.colour = PanelColour::Red;
            ending.retry = true;
            ending.result = TransferResult::Retried;
            ending.state = TransferState::Retry;
        } else if (record.Status == dsCancelled) {
            ending = given(PanelColour::Teal, true, TransferResult::Cancelled);
        } else if (record.Status == dsSkipped) {
            ending = given(PanelColour::Yellow, true, TransferResult::Unchanged);
        } else if (!dataArrived && !record.CacheFile.empty()) {
            ending = given(PanelColour::Yellow, true, TransferResult::FromCache);
            ending.fromCache = true;
        } else if (tryAgain <= record.Retries || definiteError || record.NoRetry) {
            ending = given(PanelColour::Teal, false, TransferResult::GivenUp, TransferState::GivenUp);
        } else {
            // An empty answer of known length: neither retried nor counted.
            ending.result = TransferResult::Failed;
            ending.state = TransferState::GivenUp;
        }
    } else {
        // Unchanged is a 304, or the same bytes as the copy there is; an empty answer is neither.
        const bool skipped = record.Status == dsSkipped || !dataArrived;
        const bool unchanged = record.Status == dsSkipped || status == 304;
        ending = given(skipped ? PanelColour::Yellow : PanelColour::Lime, true, TransferResult::Saved);
        if (record.Status == dsCancelled)
            ending.result = TransferResult::Cancelled;
        else if (unchanged)
            ending.result = TransferResult::Unchanged;
        else if (skipped)
            ending.result = TransferResult::Failed;
        else if (saved != SaveOutcome::Saved || received < announced)  // short, kept for a redirect
            ending.result = TransferResult::Failed;
    }

    if (ending.fromCache) {
        m_observer.slotLabel(n, pick(texts::engine::CacheCopy, m_settings.languageFlag()));
        if (!m_cache.copyCacheAnswer(record.CacheFile, target)) ending.result = TransferResult::Failed;
    }
    if (ending.colour != PanelColour::Normal) setColour(slot, ending.colour);
    if (ending.counts) ++DoneCount;
    slot.state = ending.state;

    // What a retry needs, before the slot can be taken by the next line.
    TDownload again = record;
    const LinkLists lists = ending.retry ? slot.lists : LinkLists();
    again.UserName = sender->request().userName;
    again.Password = sender->request().password;
    const std::string localPath =
        ending.fromCache || saved != SaveOutcome::NotSaved ? target : record.SavePath;
    // A copy from the cache, or an earlier copy that did not change, is the file the import's pages
    // point at, as a saved one is (which saveReceived reported).
    if (m_pageSaving && (ending.result == TransferResult::FromCache || ending.result == TransferResult::Unchanged)) {
        const std::string existing = pathExists(localPath) ? localPath : record.CompareFile;
        if (!existing.empty() && pathExists(existing)) {
            copySaved(*m_pageSaving, plannedTarget, existing, record.URL);
            noteValidators(*sender, existing, true);
        }
    } else if (ending.result == TransferResult::Saved && saved == SaveOutcome::Saved) {
        noteValidators(*sender, target, false);
    }

    TransferReason reason;
    if (ending.result == TransferResult::GivenUp || ending.result == TransferResult::Failed ||
        ending.result == TransferResult::Retried) {
        TransferOutcome shown = judged ? outcome : TransferOutcome{};
        if (slot.givenUpCause != FailureCause::None) shown = TransferOutcome::failed(slot.givenUpCause);
        if (shown.cause == FailureCause::Stalled) shown.detail = std::to_string(m_settings.integer(Setting::StallLimit));
        const bool keptBroken = saved == SaveOutcome::SavedBroken;
        reason = failureReason(keptBroken ? outcome : shown, keptBroken, saved == SaveOutcome::Failed, dataArrived,
                               m_settings.languageFlag());
    }
    if (!reason.text.empty()) m_observer.slotReason(n, reason.text);
    reason.putAside = slot.putAside && ending.result == TransferResult::Cancelled;

    slot.http = nullptr;
    sender->deleteLater();
    panelfree(n);
    slot.busy = false;
    if (ending.reported) m_observer.transferFinished(record.URL, localPath, ending.result, reason);
    if (ending.nextMayStart) newdownload(DownloadQueue);

    if (ending.retry && retryWait > 0) {
        again.Retries += 1;
        retryLater(retryWait, std::move(again), lists);
    } else if (ending.retry) {
        again.Retries += 1;
        const int retried = createdownload(again, lists);
        if (ConnectionSlot* next = slotAt(retried)) {
            next->record->OverwriteExisting = again.OverwriteExisting;
            next->record->CompareFile = again.CompareFile;
            next->record->MustContain = again.MustContain;
        }
    }
    batchEnded();
}

}  // namespace pagoro
