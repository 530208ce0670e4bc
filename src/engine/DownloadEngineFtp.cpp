// The FTP side of the download engine: a file or a directory listing fetched in passive mode (or
// active mode, setting FtpPassive), the listing turned into a page, and the retry after a rest time when the server could not be reached.

#include <algorithm>
#include <charconv>

#include "archive/RunArchives.h"
#include "config/ConfigSettings.h"
#include "engine/DownloadEngine.h"
#include "engine/FileSizeLimit.h"
#include "engine/FtpListPage.h"
#include "engine/FtpTransfer.h"
#include "engine/PartialFile.h"
#include "engine/SecondsToHourString.h"
#include "import/LocalNaming.h"
#include "import/OwnNames.h"
#include "import/PageSaving.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "text/HtmlPieces.h"
#include "text/StringHelpers.h"
#include "text/UrlHelpers.h"

namespace pagoro {

namespace {

// Fetches one FTP address per connection slot. startFtp turns the slot's record into a request and
// starts a transfer, whose callbacks lead back to FtpProgress and FtpReqDone. A refused attempt
// keeps its slot and rests on a one-second timer, until restTick starts a new attempt through
// retryFtp. The ends handled here all pass through finishFtp, which gives the connection back, so
// it must run once per started transfer.
constexpr int StandardFtpPort = 21;

// The whole text must be a number from 1 to 65535: "2121" gives 2121, while "", "21x" and "70000"
// give the fallback.
int portOr(std::string_view text, int fallback) {
    int port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    return error == std::errc() && end == text.data() + text.size() && port > 0 && port < 65536 ? port
                                                                                                : fallback;
}

std::string portSuffix(int port) {
    return port == StandardFtpPort ? std::string() : ":" + std::to_string(port);
}

}  // namespace

void DownloadEngine::startFtp(ConnectionSlot& slot) {
    const TDownload& record = *slot.record;
    const URLParts parts = splitURL(decodeURLName(record.URL));
    const bool loginGiven = !record.UserName.empty() || !record.Password.empty();
    std::string user = loginGiven ? record.UserName : parts.user;
    std::string password = loginGiven ? record.Password : parts.password;
    if (user.empty()) user = "anonymous";
    if (password.empty()) password = m_anonymousPassword;
    const int port = portOr(parts.port, StandardFtpPort);

    const std::string path = parts.path.empty() ? "/" : parts.path;
    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? path + "/" : path.substr(0, slash + 1);
    const bool listing = path.back() == '/';
    const std::string fileName = getURLFilename(path, "document.htm");
    const std::string localName = avoidingAnyOwnName(safeLocalName(fileName, "document.htm"));
    const std::string& savePath = record.SavePath;
    const std::string localFile =
        !savePath.empty() && savePath.back() == '/' ? savePath + localName : savePath;
    forceDirectories(directoryPart(localFile));

    slot.ftpUser = user;
    slot.ftpPassword = password;
    slot.ftpListing = listing;
    slot.ftpAddress = "ftp://" + parts.host + portSuffix(port) + directory + (listing ? "" : fileName);

    FtpRequest request;
    request.hostName = parts.host;
    request.port = port;
    request.userName = user;
    request.password = password;
    request.directory = directory;
    request.fileName = listing ? std::string() : fileName;
    request.listing = listing;
    request.localFile = localFile;
    request.passive = m_settings.boolean(Setting::FtpPassive);
    // A file waits in its partial file, and continues one an earlier attempt left.
    slot.partialPath.clear();
    if (!listing && !partialTaken(partialPathFor(localFile), slot)) {
        request.partialFile = partialPathFor(localFile);
        request.partialURL = slot.ftpAddress;
        slot.partialPath = request.partialFile;
        if (const auto point = resumePointFor(request.partialFile, request.partialURL)) {
            request.resumeFrom = point->from;
            request.resumeValidator = point->validator;
        }
    }
    const std::string& proxy = m_settings.text(Setting::FTPProxy);
    if (m_settings.boolean(Setting::Proxies) && !proxy.empty()) {
        // The proxy learns the real server from the login: user@host.
        request.userName = user + "@" + parts.host + portSuffix(port);
        request.hostName = proxy;
        request.port = portOr(m_settings.text(Setting::FTPProxyPort), StandardFtpPort);
    }

    // The time of the copy an earlier run of the import saved, as the book holds it.
    if (!listing && !record.IfModifiedSince.empty())
        request.unchangedSince = std::max<std::int64_t>(curl_getdate(record.IfModifiedSince.c_str(), nullptr), 0);

    auto* transfer = new FtpTransfer(m_multi, request, this);
    transfer->setStallLimit(m_settings.integer(Setting::StallLimit));
    transfer->setSizeLimit(maxFileBytes(m_settings));
    transfer->onProgress = [this, transfer](std::int64_t count) { FtpProgress(transfer, count); };
    transfer->onDone = [this, transfer] { FtpReqDone(transfer); };
    slot.ftp = transfer;
    transfer->start();
}

void DownloadEngine::FtpProgress(FtpTransfer* sender, std::int64_t count) {
    ConnectionSlot* slot = slotOf(sender);
    if (!slot) return;
    slot->state = TransferState::Receiving;
    const std::int64_t total = sender->serverSize();
    m_observer.slotBytes(slot->number, count);
    if (total > 0) m_observer.slotProgress(slot->number, static_cast<int>(count * 100 / total));
    if (total > 0 && count > 0) {
        const std::int64_t remaining = remainingSeconds(count, total, tickCount() - slot->startTime);
        m_observer.slotCountText(slot->number, std::to_string(count) + " / " + std::to_string(total) + " (" +
                                                   secondsToHourString(remaining) + "s)");
    } else {
        m_observer.slotCountText(slot->number, std::to_string(count));
    }
}

void DownloadEngine::FtpReqDone(FtpTransfer* sender) {
    ConnectionSlot* found = slotOf(sender);
    if (!found) {
        sender->deleteLater();
        return;
    }
    ConnectionSlot& slot = *found;
    const TDownload& record = *slot.record;
    const std::string localFile = sender->request().localFile;
    if (slot.superseded) {
        finishFtp(slot, TransferResult::Failed, localFile);
        return;
    }
    if (sender->mustStartAgain() && record.Status == dsNormal) {
        // The partial file could not be continued: the file again from its start, not counted
        // as an attempt.
        retryFtp(slot, false);
        finishFtp(slot, TransferResult::Retried, localFile);
        return;
    }
    const std::string code = firstWordOfTag(sender->resultText());
    slot.ftpResult = sender->resultText();
    if (sender->tooLarge()) {
        TransferOutcome large = TransferOutcome::failed(FailureCause::TooLarge,
                                                        std::to_string(m_settings.integer(Setting::MaxFileSize)));
        slot.ftpResult = reasonText(large, m_settings.languageFlag());
        slot.ftpResultKind = reasonKind(large, m_settings.languageFlag());
    }
    if (code == "500" && record.Status == dsNormal) {
        if (m_settings.integer(Setting::FTPTryAgain) > record.Retries) {
            slot.state = TransferState::Retry;
            setColour(slot, PanelColour::Red);
            slot.restSeconds = 0;
            m_observer.slotCountText(slot.number, "0");
            if (!slot.restTimer) {
                slot.restTimer = std::make_unique<QTimer>();
                slot.restTimer->setTimerType(Qt::PreciseTimer);  // the rest is never shorter than set
                ConnectionSlot* waiting = &slot;
                connect(slot.restTimer.get(), &QTimer::timeout, this,
                        [this, waiting] { restTick(*waiting); });
            }
            slot.restTimer->start(1000);
            if (m_settings.integer(Setting::FTPRestTime) <= 0) restTick(slot);
            return;
        }
        slot.state = TransferState::GivenUp;
        setColour(slot, PanelColour::Teal);
        finishFtp(slot, TransferResult::GivenUp, localFile);
        return;
    }

    ++DoneCount;
    const bool succeeded = !code.empty() && code.front() == '2';
    // Only a listing that arrived is rewritten; a failed one left the local file as it was.
    if (slot.ftpListing && succeeded) {
        m_archives->storeListing(localFile, withoutUserInfo(record.URL), sender->serverAddress());
        ftplistToHTML(localFile, localFile);
    }
    TransferResult result = succeeded ? TransferResult::Saved : TransferResult::Failed;
    if (record.Status == dsCancelled) result = TransferResult::Cancelled;
    slot.state = TransferState::Done;
    // Not fetched since the copy is as new: without the copy there, nothing arrived.
    if (result == TransferResult::Saved && sender->unchanged())
        result = sizeOfFile(localFile) >= 0 ? TransferResult::Unchanged : TransferResult::Failed;
    setColour(slot, result == TransferResult::Unchanged ? PanelColour::Yellow
                    : result == TransferResult::Saved       ? PanelColour::Lime
                                                            : PanelColour::Teal);
    // The import's pages may point at the file now (an unchanged copy is the file they point at).
    if ((result == TransferResult::Saved || result == TransferResult::Unchanged) && m_pageSaving) {
        copySaved(*m_pageSaving, record.SavePath, localFile, record.URL);
        noteFileTime(localFile, sender->serverTime(), result == TransferResult::Unchanged);
    }
    // An FTP file goes into the web archive as it arrived (binary, so the saved bytes are the wire's).
    if (result == TransferResult::Saved && !slot.ftpListing)
        m_archives->storeResource(localFile, withoutUserInfo(record.URL), sender->serverAddress());
    finishFtp(slot, result, localFile);
}

// One second of the rest time has passed; the panel counts them.
void DownloadEngine::restTick(ConnectionSlot& slot) {
    // A cancel during the rest leaves the state at Retry, but finishFtp has cleared slot.ftp, so a
    // late tick ends here.
    if (slot.state != TransferState::Retry || !slot.ftp) return;
    slot.restSeconds += 1;
    if (slot.restSeconds < m_settings.integer(Setting::FTPRestTime)) {
        m_observer.slotCountText(slot.number, std::to_string(slot.restSeconds));
        return;
    }
    slot.restTimer->stop();
    // The new attempt is created while this slot is still busy, and before finishFtp clears
    // slot.ftp and calls batchEnded.
    retryFtp(slot);
    finishFtp(slot, TransferResult::Retried, slot.ftp->request().localFile);
}

void DownloadEngine::retryFtp(ConnectionSlot& slot, bool counted) {
    const TDownload& old = *slot.record;
    TDownload next;
    next.URL = slot.ftpAddress;
    next.Referer = old.Referer;
    next.ModifiedMode = old.ModifiedMode;
    next.IfModifiedSince = old.IfModifiedSince;
    next.UserName = slot.ftpUser;
    next.Password = slot.ftpPassword;
    next.SavePath = old.SavePath;
    next.Retries = old.Retries + (counted ? 1 : 0);
    const LinkLists lists = slot.lists;
    if (ConnectionSlot* started = slotAt(createdownload(next, lists))) {
        started->record->OverwriteExisting = old.OverwriteExisting;
        started->record->CompareFile = old.CompareFile;
    }
}

void DownloadEngine::finishFtp(ConnectionSlot& slot, TransferResult result, const std::string& localPath) {
    if (slot.restTimer) slot.restTimer->stop();
    --m_activeConnections;
    paceEnded(slot);
    if (slot.ftp) slot.ftp->deleteLater();
    slot.ftp = nullptr;
    updatetitle();
    panelfree(slot.number);
    slot.busy = false;
    TransferReason reason;
    // The server's or libcurl's own words say why (the line of the FTP request's result).
    if (result == TransferResult::GivenUp || result == TransferResult::Failed) {
        reason.text = slot.ftpResult;
        reason.kind = slot.ftpResult.substr(0, slot.ftpResult.find(' '));
        reason.kind = !slot.ftpResultKind.empty() ? slot.ftpResultKind
                      : reason.kind.empty()       ? std::string()
                                                  : "FTP " + reason.kind;
    }
    reason.putAside = slot.putAside && result == TransferResult::Cancelled;
    if (!slot.superseded) m_observer.transferFinished(slot.record->URL, localPath, result, reason);
    batchEnded();
}

}  // namespace pagoro
